#pragma once
// The cipher of the save files: single DES in CBC mode with PKCS#7 padding, the 8-byte key also
// serving as the IV, carried as Base64 text. Any tool that speaks DES-CBC, PKCS#7 and standard
// Base64 reads and writes the same files.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Text that cannot be turned back into the stored plain text: not Base64, a length that is not
// whole blocks, a wrong key or damaged bytes (the padding check fails), or bytes that are not
// UTF-8.
struct DesError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class DES {
public:
    using Bytes = std::vector<std::uint8_t>;

    // UTF-8 bytes of `message` (std::string holds them already), enciphered with `key`, as Base64.
    static std::string EncryptToBase64(std::string_view message, std::string_view key);
    // Throws DesError.
    static std::string DecryptFromBase64(std::string_view base64, std::string_view key);

    // Key and IV are both `passwordBytes`, which must be 8 bytes. Always adds 1 to 8 padding
    // bytes, so the result is 8 * (n / 8 + 1) bytes for n message bytes. Throws DesError for a
    // key of the wrong size.
    static Bytes Encrypt(const Bytes& messageBytes, const Bytes& passwordBytes);
    // The deciphered bytes with the padding checked and removed, as UTF-8 text. Throws DesError.
    static std::string Decrypt(const Bytes& encryptedMessageBytes, const Bytes& passwordBytes);

    // The ASCII bytes of an 8-character key; throws DesError for anything else.
    static Bytes KeyBytes(std::string_view key);
    static std::string ToBase64(const Bytes& bytes);
    // Standard alphabet with "=" padding; white space between characters is skipped. Throws
    // DesError.
    static Bytes FromBase64(std::string_view text);
};
