// What the agent takes as a sign's text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PayloadCheck.h"

namespace {

// Feeds whole payloads to agent::PayloadRefusal and compares its answer with the row's: no value
// when the text is taken, otherwise the exact reason. The rows cover the length limit from both
// sides, broken UTF-8 and control characters. Byte positions in the reasons count from 1, so
// "ab\xFF" fails at byte 3, and a broken sequence is reported at its first byte. Tab, carriage
// return and line feed are taken, while 0x00, 0x1B and 0x7F are refused as binary data.
struct PayloadCase {
    const char* name;
    // A std::string, so that it can hold a zero byte; such a row must pass the length, as in
    // std::string("ab\0", 3).
    std::string payload;
    std::optional<std::string> refusal;
};

void PrintTo(const PayloadCase& c, std::ostream* out) {
    *out << c.name;
}

class Payloads : public testing::TestWithParam<PayloadCase> {};

TEST_P(Payloads, AreTakenOrRefusedWhole) {
    EXPECT_EQ(agent::PayloadRefusal(GetParam().payload), GetParam().refusal);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, Payloads,
    testing::Values(
        PayloadCase{"Ascii", "Hello!", std::nullopt},
        PayloadCase{"CyrillicAndEuro", "Привет, €№ ₽😀", std::nullopt},
        PayloadCase{"LineBreaksAndTabs", "a\r\nb\nc\rd\te", std::nullopt},
        PayloadCase{"Longest", std::string(16384, 'x'), std::nullopt},
        PayloadCase{"LongestInTwoByteCharacters", [] {
                        std::string text;
                        // This letter takes two bytes in UTF-8, so 8192 of them make exactly 16384
                        // bytes: the limit counts bytes, not characters.
                        for (int i = 0; i < 8192; ++i) text += "я";
                        return text;
                    }(), std::nullopt},
        PayloadCase{"Empty", "", "the text is empty"},
        PayloadCase{"OneByteTooLong", std::string(16385, 'x'),
                    "the text has 16385 bytes, more than the 16384 taken"},
        PayloadCase{"LoneByte", "ab\xFF", "the text is not UTF-8: byte 3 (0xFF) starts no character"},
        PayloadCase{"Windows1251", "\xCF\xF0\xE8",
                    "the text is not UTF-8: byte 1 (0xCF) starts no character"},
        PayloadCase{"Overlong", "\xC0\xAF", "the text is not UTF-8: byte 1 (0xC0) starts no character"},
        PayloadCase{"Surrogate", "x\xED\xA0\x80",
                    "the text is not UTF-8: byte 2 (0xED) starts no character"},
        PayloadCase{"CutAtTheEnd", "ok \xD0", "the text is not UTF-8: byte 4 (0xD0) starts no character"},
        PayloadCase{"ZeroByte", std::string("ab\0", 3),
                    "the text is binary data: byte 3 is the control character 0x00"},
        PayloadCase{"Escape", "\x1B[2J", "the text is binary data: byte 1 is the control character 0x1B"},
        PayloadCase{"Delete", "a\x7F", "the text is binary data: byte 2 is the control character 0x7F"}),
    [](const testing::TestParamInfo<PayloadCase>& row) { return std::string(row.param.name); });
// clang-format on

}  // namespace
