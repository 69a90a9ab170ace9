// The code file code.bin (a compiled mission: variable counts, blocks,
// triggers, event handlers, code words, string pool, variable names) and the
// compile stamp crc.bin.
//
// All integers are little-endian 32-bit; a record head is 25 bytes (entry,
// mark, period, first tick, enabled byte, 3 padding bytes, module, low byte of
// the line). The file has no magic number and no version, so every loaded file
// goes through the verifier (code_verifier.h) before anything of it is used: a
// file that fails is refused whole and nothing of the current scripts changes.
// A pool string keeps the text limit of a script value (script_values.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace duza {

// The current compilation as a code file image.
std::vector<uint8_t> DuzaCodeBinBytes();
void DuzaSaveCodeBin(const std::string& enginePath);
// The compile stamp; moment is a DOS date-time.
std::vector<uint8_t> DuzaCompileStampBytes(uint32_t moment);
void DuzaWriteCompileStamp(const std::string& enginePath, uint32_t moment);

// Reads, verifies and installs a code file image; throws ELoadError naming the
// source and the offset or the failed check. Scripts are then ready to prepare.
void DuzaLoadCodeBinFromBytes(std::span<const uint8_t> bytes, const std::string& source);
// The same through the data chain.
void DuzaLoadCodeBin(const std::string& name);

}  // namespace duza
