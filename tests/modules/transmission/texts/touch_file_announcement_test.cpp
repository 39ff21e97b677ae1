/*
 * Covers the text that announces a file to a panel: writing it with toText and reading it back
 * with parse. One test makes the round trip; the table then holds texts that are either read into
 * a base name and a size or refused with a reason through the why argument. The rules on names
 * apply to the last path part, so dir/._hidden.orvane is refused like ._hidden.orvane.
 */
#include "panel_app/modules/transmission/texts/touch_file_announcement.h"

#include <gtest/gtest.h>

namespace panel::test {
namespace {

TEST(TouchFileAnnouncementTest, TheTextCarriesTheBaseNameAndTheDecimalSize)
{
    const TouchFileAnnouncement announcement{QStringLiteral("room1.orvane"), 4096};
    EXPECT_EQ(announcement.toText(), QStringLiteral("Tavela:file_name_room1.orvane_4096"));
    // Parses its own output, so a change to the format in one direction alone shows up here.
    const auto read = TouchFileAnnouncement::parse(announcement.toText());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->name, QStringLiteral("room1.orvane"));
    EXPECT_EQ(read->size, 4096);
}

struct ReadCase {
    const char* text;
    const char* name; // null: refused
    qint64 size;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.text));
}

class TouchFileAnnouncementReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(TouchFileAnnouncementReadTest, ReadsOrRefuses)
{
    const ReadCase& c = GetParam();
    QString why;
    const auto read = TouchFileAnnouncement::parse(QString::fromUtf8(c.text), &why);
    if (!c.name) {
        // gtest evaluates the streamed message only when the expectation fails, and then read
        // holds the name it prints.
        EXPECT_FALSE(read.has_value()) << read->name.toStdString();
        EXPECT_FALSE(why.isEmpty());
        return;
    }
    ASSERT_TRUE(read.has_value()) << why.toStdString();
    EXPECT_EQ(read->name, QString::fromUtf8(c.name));
    EXPECT_EQ(read->size, c.size);
}

// 999999999999 would fit the 64-bit size, so its refusal shows a lower limit on sizes. A leading
// ._ is refused, while room._b.orvane passes because the mark isn't at the start of the name. The
// extension is matched by case: ROOM.ORVANE is refused.
INSTANTIATE_TEST_SUITE_P(Texts, TouchFileAnnouncementReadTest,
    testing::Values(
        // Directory parts of either kind are dropped.
        ReadCase{"Tavela:file_name_../../etc/room.orvane_10", "room.orvane", 10},
        ReadCase{"Tavela:file_name_C:\\plans\\hall.orvane_7", "hall.orvane", 7},
        // Any one character separates the size; the prefix may follow other text.
        ReadCase{"xTavela:file_name_a b.orvane-12", "a b.orvane", 12}, ReadCase{"Tavela:file_name_a.orvane_0", nullptr, 0},
        ReadCase{"Tavela:file_name_a.orvane_-5", nullptr, 0}, ReadCase{"Tavela:file_name_a.orvane_12abc", nullptr, 0},
        ReadCase{"Tavela:file_name_a.orvane_", nullptr, 0}, ReadCase{"Tavela:file_name_a.orvane", nullptr, 0},
        ReadCase{"Tavela:file_name_a.orvane_999999999999", nullptr, 0}, ReadCase{"Tavela:file_name_room_4096", nullptr, 0},
        ReadCase{"Tavela:file_name_dir/.orvane_5", ".orvane", 5}, ReadCase{"Tavela:file_name_a\x01.orvane_5", nullptr, 0},
        ReadCase{"Tavela:file_name_a\n.orvane_5", nullptr, 0}, ReadCase{"Tavela:file_name_x/.orvane_5", ".orvane", 5},
        ReadCase{"Tavela:file_name_ROOM.ORVANE_5", nullptr, 0},
        // The panel's file choice skips resource-fork copies: stored, they would never run.
        ReadCase{"Tavela:file_name_._hidden.orvane_5", nullptr, 0}, ReadCase{"Tavela:file_name_dir/._hidden.orvane_5", nullptr, 0},
        ReadCase{"Tavela:file_name_room._b.orvane_5", "room._b.orvane", 5}, ReadCase{"Tavela:Search", nullptr, 0}));

} // namespace
} // namespace panel::test
