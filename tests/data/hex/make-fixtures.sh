#!/usr/bin/env bash
# Regenerates the peer-tool Intel HEX fixtures from firmware-700.bin (700 random bytes, kept as
# committed; delete it to draw a new one). Needs srec_cat (srecord) and objcopy (binutils).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

[ -f firmware-700.bin ] || head -c 700 /dev/urandom >firmware-700.bin

# At address 0, 16-byte records, no address records.
objcopy -I binary -O ihex firmware-700.bin objcopy-at-0.hex
# Across 0x40000 with extended segment records (02).
objcopy -I binary -O ihex --change-section-address .data+0x3FFC0 firmware-700.bin \
    objcopy-segment-3ffc0.hex
# The same with a start segment address record (03), which the reader refuses.
objcopy -I binary -O ihex --change-addresses 0x3FFC0 firmware-700.bin \
    objcopy-start-address-3ffc0.hex
# Across 0x20000 with extended linear address records (04), 32-byte records.
srec_cat firmware-700.bin -binary -offset 0x1FF00 -o srec-linear-1ff00.hex -intel \
    -address-length=4
# Across 0x30000 with extended segment records (02), CR LF line ends.
srec_cat firmware-700.bin -binary -offset 0x2FF80 -o srec-segment-2ff80-crlf.hex -intel \
    -address-length=3 -crlf
