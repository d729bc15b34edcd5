// The stored form of the save files: DES-CBC with PKCS#7 padding, key = IV, as Base64. The
// expected texts come from another tool (openssl enc -des-cbc -K <key> -iv <key> -base64), so
// they pin the form both ways: what others write we read, and what we write others read.

#include "game/progress/des.hpp"

#include <gtest/gtest.h>

#include <string>

#include "progress_test_support.hpp"

namespace {

using progress_test::kFileKey;
using progress_test::kRecordKey;

struct KnownAnswer {
    const char* key;
    std::string plain;
    const char* base64;
};

const KnownAnswer kKnownAnswers[] = {
    // One whole block of padding, 12 characters ending in one "=".
    {kFileKey, "", "/2B/NKhDD6s="},
    // 8 bytes still get a whole padding block: 16 bytes, 24 characters.
    {kFileKey, "12345678", "S3rOnzRaDCAhP8BpE/yeDg=="},
    {kRecordKey, R"({"levelId":3})", "p9rzOI0/IY+e8RAxWrEtbg=="},
    // UTF-8 in, UTF-8 out.
    {kFileKey, "Привет, ёлка ✓ — 日本", "6brX3VdYQse2VcslUsw6p1Z7MFcXimXUUtUL3umASQZ+dWPOblGf4w=="},
    {kFileKey, R"({"skinsOrder":["lime","sunset"],"skins":["sunset"],"progress":3})",
     "cALVr1jjKZUmmbiQ4cSrZV5h365WTZfkqgBsttCmna9NR/a/"
     "C7Wh8ypmgjfvnewz1m28RtQQGbCzFcTITggA2D86XQvFHs+a"},
};

TEST(DesTest, MatchesAnotherToolBothWays) {
    for (const KnownAnswer& k : kKnownAnswers) {
        EXPECT_EQ(DES::EncryptToBase64(k.plain, k.key), k.base64) << k.plain;
        EXPECT_EQ(DES::DecryptFromBase64(k.base64, k.key), k.plain) << k.base64;
    }
}

// The byte form with a key that is not text: openssl enc -des-cbc -K 0123456789abcdef
// -iv 0123456789abcdef -nopad gives these three blocks for the same 24 bytes; ours adds a
// fourth, all padding.
TEST(DesTest, ByteFormMatchesAnotherToolBlockForBlock) {
    const DES::Bytes key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    const std::string text = "Now is the time for all ";
    const DES::Bytes cipher = DES::Encrypt(DES::Bytes(text.begin(), text.end()), key);
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_EQ(progress_test::Hex(DES::Bytes(cipher.begin(), cipher.begin() + 24)),
              "96c3d4a6dc1c0117769708e9c61d2858f105777dd5517dab");
    EXPECT_EQ(DES::Decrypt(cipher, key), text);
}

TEST(DesTest, CipherLengthIsAlwaysOneBlockMoreThanTheWholeBlocksOfText) {
    for (size_t n = 0; n <= 17; ++n) {
        const DES::Bytes cipher = DES::Encrypt(DES::Bytes(n, 'x'), DES::KeyBytes(kFileKey));
        EXPECT_EQ(cipher.size(), 8 * (n / 8 + 1)) << n;
        EXPECT_EQ(DES::DecryptFromBase64(DES::ToBase64(cipher), kFileKey), std::string(n, 'x'));
    }
}

TEST(DesTest, TheOtherKeyFailsThePaddingCheck) {
    for (const KnownAnswer& k : kKnownAnswers) {
        const char* other = std::string(k.key) == kFileKey ? kRecordKey : kFileKey;
        EXPECT_THROW(DES::DecryptFromBase64(k.base64, other), DesError) << k.plain;
    }
}

TEST(DesTest, MalformedStoredTextIsAnErrorNeverACrash) {
    const std::string good = DES::EncryptToBase64("{\"levelId\":3}", kRecordKey);
    std::string flippedLastByte = good;
    flippedLastByte[flippedLastByte.size() - 3] ^= 1;  // inside the padding block
    const std::string cases[] = {
        "",                               // no block at all
        "not base64 at all!",             // characters outside the alphabet
        "AAAAAAA=",                       // 5 bytes: not whole blocks
        "QUJD",                           // 3 bytes
        good.substr(0, good.size() - 1),  // cut short
        good + "AAAA",                    // bytes after the padding block
        "/2B_NKhDD6s=",                   // URL-safe alphabet
        flippedLastByte,
    };
    for (const std::string& text : cases) {
        EXPECT_THROW(DES::DecryptFromBase64(text, kRecordKey), DesError) << text;
    }
}

TEST(DesTest, LineBreaksInsideTheStoredTextAreTolerated) {
    EXPECT_EQ(DES::DecryptFromBase64("S3rOnzRa\nDCAhP8Bp\r\nE/yeDg==\n", kFileKey), "12345678");
}

TEST(DesTest, DecipheredBytesThatAreNotUtf8AreAnError) {
    const DES::Bytes key = DES::KeyBytes(kFileKey);
    for (const DES::Bytes& bad : {DES::Bytes{0xff}, DES::Bytes{'a', 0xc3},
                                  DES::Bytes{0xed, 0xa0, 0x80}, DES::Bytes{0xc0, 0xaf}}) {
        EXPECT_THROW(DES::Decrypt(DES::Encrypt(bad, key), key), DesError);
    }
}

TEST(DesTest, KeysMustBeEightAsciiCharacters) {
    for (const char* key : {"", "short", "ninechars", "Pq4tWz8\xc3"}) {
        EXPECT_THROW(DES::EncryptToBase64("x", key), DesError) << key;
        EXPECT_THROW(DES::DecryptFromBase64("/2B/NKhDD6s=", key), DesError) << key;
    }
}

}  // namespace
