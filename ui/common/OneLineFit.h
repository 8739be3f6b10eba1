#pragma once

class QLabel;
class QString;

// Shows Text in the one-line Label whole whenever it can, at the label's present width: text too
// wide for it is drawn condensed, down to seven tenths of its width; text wider still is cut
// short with an ellipsis, and its whole text is then the label's tooltip. Call it again when
// the label's width changes.
void ShowOnOneLine(QLabel& Label, const QString& Text);
