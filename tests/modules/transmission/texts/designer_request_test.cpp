/*
 * Feeds texts a designer might send to DesignerRequest::parse and compares the outcome with a
 * table. A row gives the text, the expected kind and, for an accepted announcement, the file name.
 * The outcomes told apart are no request, a search, and an announcement, which is either read or
 * refused with a reason.
 */
#include "panel_app/modules/transmission/texts/designer_request.h"

#include <gtest/gtest.h>

namespace panel::test {
namespace {

struct RequestCase {
    const char* text;
    std::optional<DesignerRequest::Kind> kind; // none: not a request
    const char* name = nullptr;                // announcement: the name taken, null when refused
};

void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.text));
}

class DesignerRequestTest : public testing::TestWithParam<RequestCase> {};

TEST_P(DesignerRequestTest, ReadsASearchOrAnOffer)
{
    const RequestCase& c = GetParam();
    const std::optional<DesignerRequest> request = DesignerRequest::parse(QString::fromUtf8(c.text));
    // Fatal, since the lines below dereference both optionals: after this they are either both set
    // or both empty.
    ASSERT_EQ(request.has_value(), c.kind.has_value()) << c.text;
    if (!request)
        return;
    EXPECT_EQ(request->kind, *c.kind) << c.text;
    if (request->kind == DesignerRequest::Kind::search) {
        EXPECT_FALSE(request->announcement.has_value());
        return;
    }
    // A refused announcement is still a request: with size 0, as in room.orvane_0, parse returns
    // kind announcement but no announcement value, and the reason stands in why.
    ASSERT_EQ(request->announcement.has_value(), c.name != nullptr) << c.text;
    if (request->announcement)
        EXPECT_EQ(request->announcement->name, QString::fromUtf8(c.name));
    else
        EXPECT_FALSE(request->why.isEmpty());
}

using RequestKind = DesignerRequest::Kind;
INSTANTIATE_TEST_SUITE_P(Texts, DesignerRequestTest,
    testing::Values(RequestCase{"Tavela:Search", RequestKind::search},
        // A search is the whole text, nothing more.
        RequestCase{"Tavela:Search ", std::nullopt}, RequestCase{"xTavela:Search", std::nullopt}, RequestCase{"tavela:search", std::nullopt},
        RequestCase{"Tavela:file_name_room1.orvane_4096", RequestKind::announcement, "room1.orvane"},
        RequestCase{"Tavela:file_name_../../etc/room.orvane_10", RequestKind::announcement, "room.orvane"},
        RequestCase{"Tavela:file_name_room.orvane_0", RequestKind::announcement, nullptr},
        RequestCase{"Tavela:file_name_room_12", RequestKind::announcement, nullptr}, RequestCase{"Tavela:accept_status_true", std::nullopt},
        RequestCase{"", std::nullopt}));

} // namespace
} // namespace panel::test
