#pragma once

// What the panel does with bytes that arrive while it erases its flash.
enum class ErasingInput {
    // Lost: the loader is busy with the flash and does not serve its serial port, so the
    // receiver overruns.
    Drop,
    // Held in the receiver and taken once the erase has ended, so a frame sent too early is
    // answered late, after the ready bytes.
    Keep,
};
