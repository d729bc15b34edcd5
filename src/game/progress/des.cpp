/*
 * Turns text into enciphered Base64 and back, with nettle doing the cipher and Base64 work.
 * Writing pads the message to whole blocks, enciphers it and encodes the result; reading undoes
 * those steps in reverse and checks each one, so bad input ends in a DesError instead of wrong
 * text. No state is kept between calls: the key context and the IV are built anew each time.
 */
#include "game/progress/des.hpp"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

namespace {

constexpr size_t kBlock = DES_BLOCK_SIZE;

// nettle takes its cipher as a plain function over an untyped context.
void EncryptBlocks(const void* ctx, size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

des_ctx MakeContext(const DES::Bytes& key) {
    // des_set_key reads 8 bytes from a bare pointer, so the size must be checked first. Encrypt
    // and Decrypt also rely on this check when they copy the key into the 8-byte IV.
    if (key.size() != DES_KEY_SIZE) {
        throw DesError("the key must be 8 bytes, not " + std::to_string(key.size()));
    }
    des_ctx ctx;
    // Parity bits are ignored; the result only flags weak keys, which still work as keys.
    des_set_key(&ctx, key.data());
    return ctx;
}

// Well-formed UTF-8 without overlong forms, surrogates or code points past U+10FFFF.
bool IsUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            // The lead bytes C0 and C1 could only begin overlong forms, and 80 to BF only continue
            // a character, so they all fall through to the rejection.
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the last byte of this character; a text cut off in the middle of one fails
        // here, before the reads below.
        if (i + extra >= n) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

DES::Bytes DES::KeyBytes(std::string_view key) {
    if (key.size() != DES_KEY_SIZE) {
        throw DesError("the key must be 8 ASCII characters, not " + std::to_string(key.size()));
    }
    Bytes bytes;
    for (char c : key) {
        if (static_cast<unsigned char>(c) >= 0x80) throw DesError("the key must be ASCII");
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

DES::Bytes DES::Encrypt(const Bytes& messageBytes, const Bytes& passwordBytes) {
    const des_ctx ctx = MakeContext(passwordBytes);
    // 5 message bytes get 3 bytes of value 3; 16 get a whole block of value 8, so there is always
    // padding for Decrypt to remove.
    const size_t pad = kBlock - messageBytes.size() % kBlock;
    Bytes plain(messageBytes);
    plain.insert(plain.end(), pad, static_cast<std::uint8_t>(pad));
    Bytes out(plain.size());
    // A copy, because the CBC functions overwrite the IV as they move through the blocks.
    std::uint8_t iv[kBlock];
    std::copy(passwordBytes.begin(), passwordBytes.end(), iv);
    cbc_encrypt(&ctx, &EncryptBlocks, kBlock, iv, plain.size(), out.data(), plain.data());
    return out;
}

std::string DES::Decrypt(const Bytes& encryptedMessageBytes, const Bytes& passwordBytes) {
    const des_ctx ctx = MakeContext(passwordBytes);
    const size_t n = encryptedMessageBytes.size();
    // Encrypt produces at least one block even for an empty message, so empty input is refused,
    // and plain.back() below has a byte to read.
    if (n == 0 || n % kBlock != 0) {
        throw DesError("the cipher text is " + std::to_string(n) +
                       " bytes, not a whole number of 8-byte blocks");
    }
    Bytes plain(n);
    std::uint8_t iv[kBlock];
    std::copy(passwordBytes.begin(), passwordBytes.end(), iv);
    cbc_decrypt(&ctx, &DecryptBlocks, kBlock, iv, n, plain.data(), encryptedMessageBytes.data());
    const std::uint8_t pad = plain.back();
    bool padded = pad >= 1 && pad <= kBlock;
    // With a last byte of 3, the last three bytes must all be 3. A value outside 1 to 8 skips the
    // loop and is rejected below.
    for (size_t i = n - (padded ? pad : 0); padded && i < n; ++i)
        padded = plain[i] == pad;
    if (!padded) throw DesError("the padding is wrong: another key, or damaged bytes");
    std::string text(plain.begin(), plain.end() - pad);
    // Deciphering with another key can leave valid padding by chance; this catches such results
    // when they are not valid text.
    if (!IsUtf8(text)) throw DesError("the deciphered bytes are not UTF-8 text");
    return text;
}

std::string DES::ToBase64(const Bytes& bytes) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), bytes.data());
    return out;
}

DES::Bytes DES::FromBase64(std::string_view text) {
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    // The macro gives an upper bound; the decoder sets length to the bytes really written, and the
    // resize below trims to it.
    Bytes out(BASE64_DECODE_LENGTH(text.size()));
    size_t length = out.size();
    if (!base64_decode_update(&ctx, &length, out.data(), text.size(),
                              reinterpret_cast<const char*>(text.data())) ||
        !base64_decode_final(&ctx)) {
        throw DesError("the text is not Base64");
    }
    out.resize(length);
    return out;
}

std::string DES::EncryptToBase64(std::string_view message, std::string_view key) {
    return ToBase64(Encrypt(Bytes(message.begin(), message.end()), KeyBytes(key)));
}

std::string DES::DecryptFromBase64(std::string_view base64, std::string_view key) {
    // Converted first, so an unusable key is reported before any fault in the text.
    const Bytes keyBytes = KeyBytes(key);
    return Decrypt(FromBase64(base64), keyBytes);
}
