#pragma once

#include <cstdint>
#include <string>

namespace server {

/// Random values no client can guess by trying, from OpenSSL's generator.

/// A private table's code: `online::kCodeLength` characters of `online::kCodeAlphabet`.
[[nodiscard]] std::string NewTableCode();
/// A player's identity: 32 hexadecimal digits (128 bits).
[[nodiscard]] std::string NewToken();
/// A seed for a table's deal and computer players.
[[nodiscard]] std::uint64_t NewSeed();

}  // namespace server
