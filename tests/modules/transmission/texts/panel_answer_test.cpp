/*
 * Checks how PanelAnswer::parse sorts a panel's texts into a description, an accept status or a
 * received file, and what it reports for them. The table holds valid, damaged and foreign texts;
 * one parameterized test compares them with the expected kind, record presence and accepted flag.
 * A separate test looks at the values inside a record, which the table leaves out.
 */
#include "panel_app/modules/transmission/texts/panel_answer.h"

#include <gtest/gtest.h>

namespace panel::test {
namespace {

struct AnswerCase {
    const char* text;
    std::optional<PanelAnswer::Kind> kind; // none: not an answer
    bool recordRead = false;               // info: the record reads
    bool accepted = false;                 // acceptStatus
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.text));
}

class PanelAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(PanelAnswerTest, ReadsTheKindAndItsValue)
{
    const AnswerCase& c = GetParam();
    const std::optional<PanelAnswer> answer = PanelAnswer::parse(QString::fromUtf8(c.text));
    // Stops a wrongly recognised text here, before answer and c.kind are dereferenced.
    ASSERT_EQ(answer.has_value(), c.kind.has_value()) << c.text;
    if (!answer)
        return;
    EXPECT_EQ(answer->kind, *c.kind) << c.text;
    if (answer->kind == PanelAnswer::Kind::info) {
        EXPECT_EQ(answer->record.has_value(), c.recordRead) << c.text;
        // Record and error exclude each other: the error is empty exactly when the record was
        // read.
        EXPECT_EQ(answer->error.isEmpty(), c.recordRead) << c.text;
    }
    // Checked for every kind, so an info answer must leave the flag false even when its text also
    // holds accept_status_true.
    EXPECT_EQ(answer->accepted, c.accepted) << c.text;
}

using AnswerKind = PanelAnswer::Kind;
// A damaged record doesn't cancel the answer: Tavela:Info_[1] is still info, with an error in
// place of the record. After accept_status_ just the exact ending true accepts; TRUE or a trailing
// space gives a refusal, not an unknown text.
INSTANTIATE_TEST_SUITE_P(Texts, PanelAnswerTest,
    testing::Values(AnswerCase{R"(Tavela:Info_{"ip":"10.0.0.7","name":"Velmora Touch","version":"1.0.0","fileName":"a.orvane"})", AnswerKind::info,
                        true},
        // The prefix may follow other text; what follows it is the record.
        AnswerCase{R"(noise Tavela:Info_{})", AnswerKind::info, true}, AnswerCase{R"(Tavela:Info_{"ip":"10.0.0.7")", AnswerKind::info, false},
        AnswerCase{R"(Tavela:Info_{"status":"sleeping"})", AnswerKind::info, false}, AnswerCase{R"(Tavela:Info_[1])", AnswerKind::info, false},
        AnswerCase{"Tavela:Info_", AnswerKind::info, false},
        // A description wins over anything else in the same text.
        AnswerCase{R"(Tavela:accept_status_trueTavela:Info_{})", AnswerKind::info, true},
        AnswerCase{"Tavela:accept_status_true", AnswerKind::acceptStatus, false, true},
        AnswerCase{"Tavela:accept_status_false", AnswerKind::acceptStatus, false, false},
        AnswerCase{"Tavela:accept_status_TRUE", AnswerKind::acceptStatus, false, false},
        AnswerCase{"Tavela:accept_status_true ", AnswerKind::acceptStatus, false, false},
        AnswerCase{"Tavela:file_status_close", AnswerKind::fileReceived}, AnswerCase{"Tavela:file_status_open", std::nullopt},
        AnswerCase{"Tavela:Search", std::nullopt}, AnswerCase{"", std::nullopt}));

TEST(PanelAnswerRecordTest, TheRecordKeepsWhatThePanelSaid)
{
    const std::optional<PanelAnswer> answer = PanelAnswer::parse(QStringLiteral(
        R"(Tavela:Info_{"ip":"10.0.0.7","name":"Velmora Touch","version":"1.0.0","fileName":"a.orvane","status":"online","lastTime":5})"));
    // Both levels are needed before the reads below: an answer may exist without a record.
    ASSERT_TRUE(answer && answer->record);
    EXPECT_EQ(answer->record->ip, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(answer->record->name, QStringLiteral("Velmora Touch"));
    EXPECT_EQ(answer->record->version, QStringLiteral("1.0.0"));
    EXPECT_EQ(answer->record->fileName, QStringLiteral("a.orvane"));
    EXPECT_EQ(answer->record->status, DeviceTransferStatus::online);
    EXPECT_EQ(answer->record->lastTime, 5);
}

} // namespace
} // namespace panel::test
