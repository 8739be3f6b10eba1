#pragma once

class PanelScript;

// Every CSerial of the fuzz build talks to this script instead of a device, until the next call.
void UsePanelScript(PanelScript* Script);
