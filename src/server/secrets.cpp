/*
 * Draws bytes from OpenSSL's generator and shapes them into table codes, player tokens and seeds;
 * a failed draw ends the process, so callers get no error to handle.
 */
#include "server/secrets.hpp"

#include "online/protocol.hpp"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace server {

namespace {

template <std::size_t N>
std::array<unsigned char, N> RandomBytes() {
    std::array<unsigned char, N> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // Without a working generator no code or identity would be safe: stop rather than guess.
        std::fputs("dorrik-server: the system's random generator failed\n", stderr);
        std::abort();
    }
    return bytes;
}

}  // namespace

std::string NewTableCode() {
    // The remainder below is even only if the alphabet's size divides 256: 32 characters would
    // each get 8 byte values, while 36 would favour the first four.
    static_assert(256 % online::kCodeAlphabet.size() == 0, "every character of a code must be equally likely");
    const auto bytes = RandomBytes<online::kCodeLength>();
    std::string code;
    for (const unsigned char b : bytes) {
        code += online::kCodeAlphabet[b % online::kCodeAlphabet.size()];
    }
    return code;
}

std::string NewToken() {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto bytes = RandomBytes<16>();
    std::string token;
    for (const unsigned char b : bytes) {
        // High half first: byte 0xA7 adds "a7", so 16 bytes give 32 digits.
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

std::uint64_t NewSeed() {
    const auto bytes = RandomBytes<8>();
    std::uint64_t seed = 0;
    for (const unsigned char b : bytes) {
        // The first byte ends up highest.
        seed = seed << 8 | b;
    }
    return seed;
}

}  // namespace server
