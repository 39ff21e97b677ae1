/*
 * Supplies the help text of each editor dialog as card data, chosen by button type. Kinds that
 * need only running text return one rich content; those that mix icons or plain lines into it
 * return a column, whose lines are drawn one below the other. EditGuideStep::buildCard() asks for
 * the content on every build and hands it to buildCardContent(). The wording is literal:
 * wildcards, limits and dialog names are only shown to the user here, so a change to the behaviour
 * they describe has to be repeated in these strings by hand.
 */
#include "panel_app/views/guide/edit_help_texts.h"

namespace panel::detail {

using namespace CardText;

// The help of the kinds whose editor has a help button; the three kinds of
// the source and sink editor share one text.
std::optional<CardContent> editHelpContent(TouchButtonType kind)
{
    // The content is built anew on each call and nothing is cached, so a wide card's switch to the
    // other corner creates it again. There is no default label: a kind that is not listed drops
    // out of the switch to the nullopt at the end.
    switch (kind) {
    case TouchButtonType::setOnly:
        // The pattern of the rich texts is an introduction, a tip span with the dashed rule and
        // heading, then pairs of an emphasised field name and a plain explanation. The explanation
        // begins with ": " and ends with a blank line, so each pair must stay together and in
        // order. The six fields here make 2 + 12 = 14 spans, and the last explanation has no line
        // break, which would leave empty space at the foot of the card.
        return rich({p(u"Set only Button is a button that is only responsible for sending command to a target device and does not care about the "
                       u"response. It supports batch to send commands to multiple devices one by one.\n\nIt is usually used to send configuration or "
                       u"action commands to one or more devices.\n\n"),
            tip(u"----------------------------------------------------------\nIntroductions to each form item:\n\n"), em(u"Button Name"),
            p(u": The label to display on the button.\n\n"), em(u"Surname"), p(u": An alias or short prompt that appears on the button.\n\n"),
            em(u"Icon"), p(u": The icon displayed on the button. If you do not need to display the icon, leave it blank.\n\n"),
            em(u"Press and Release"),
            p(u": This is a composite command. It's needed to configure the command to be sent at Press the button and the command to be sent at "
              u"Release respectively. Commonly used in PTZ operation of PTZ Camera.\n\n"),
            em(u"Device"),
            p(u": To select a target device and command is sent to that. You can add or edit a device in the Device Management dialog, which is "
              u"accessed from the toolbar.\n\n"),
            em(u"Command"), p(u": The content of the instruction sent to the target device. ")});
    case TouchButtonType::getOnly:
        // The order of the fields matters to the wording: Message speaks of the Command "below",
        // Command of the Message "above" and Background of the canvas "above". Moving a pair means
        // rewriting these references. $GO1 and $GO2 are plain characters in this text; nothing is
        // substituted when the card is drawn.
        return rich({p(u"Get only Button is a button that retrieves information from the target device and assembles it into specified message text "
                       u"for display.\n\nIt is suitable for scenarios where the user is shown a prompt message, such as how to connect to or "
                       u"interact with the target device.\n\n"),
            tip(u"----------------------------------------------------------\nIntroductions to each form item:\n\n"), em(u"Device"),
            p(u": To select a target device and instructions are sent to that. You can add or edit a device in the Device Management dialog, which "
              u"is accessed from the toolbar.\n\n"),
            em(u"Button Name"), p(u": The label to display on the button.\n\n"), em(u"Message"),
            p(u": When the button is pressed, a canvas expands from the button location, and the text defined here is displayed on the canvas.It is "
              u"worth noting that you can use wildcards (in the form of $GO1, $GO2, etc.) here to temporarily replace the actual response content "
              u"got through the Command below.\n\n"),
            em(u"Command"),
            p(u": The content of the instructions sent to the target device. You can define multiple Commands, which will be sent to the target "
              u"device one by one in sequence, and replace the response result of each Command with wildcards like $GO1 and $GO2 in the Message "
              u"above. You can click the Test button next to it to verify that the Command was sent successfully.\n\n"),
            em(u"Icon"), p(u": The icon displayed on the button. If you do not need to display the icon, leave it blank.\n\n"), em(u"Background"),
            p(u": Background image of the expanded canvas above.")});
    // One of the two kinds that wideKind() picks, so this card stands inside the dialog with the
    // corner switch beside it. The text column is still cardWidth, 350, as in the narrow cards.
    case TouchButtonType::setAndGet:
        // The spans built here carry text and a style but no icon, so the two button icons need a
        // row, and the text is cut into three lines around it. One sentence runs through all of
        // them: "You can click" ends the first line, the row goes on with "the", the add icon, the
        // words up to the delete icon, and the rich line picks up with "button to remove one." The
        // lines must keep this order, and a change to one end of a cut must fit the other.
        return column({
            text(u"Set and Get Button is a button to set status for the target device, and update its icon by getting the latest status.\n\nEvery "
                 u"time the button is pressed, it sends a Set Command for the next status to the target device and then sends the Get Command to get "
                 u"the latest status from the target device. If a Expected Result for one status matches the actual response, the icon of the "
                 u"corresponding status is displayed. If no Expected Result is matched, the Icon for Unmatched Status is displayed.\n\nA maximum of "
                 u"5 states are supported. You can click "),
            row({t(u"the"), icon(u"icon-add-setbtn", QSize(28, 28)), t(u"button to add a new status or click the"),
                icon(u"icon-delete-setbtn", QSize(28, 28))}),
            richLine({p(u"button to remove one.\n\nThis button is suitable for some state-related scenarios, such as whether the microphone is mute "
                        u"or not.\n\n"),
                tip(u"----------------------------------------------------------\nIntroductions to each form item:\n\n"), em(u"Device"),
                p(u": To select a target device and instructions are sent to that. You can add or edit a device in the Device Management dialog, "
                  u"which is accessed from the toolbar.\n\n"),
                em(u"Button Name"), p(u": The label to display on the button.\n\n"), em(u"Get Command"),
                p(u": The instruction used to get the actual status.\n\n"), em(u"Icon for Unmatched Status"),
                p(u": Default icon to display when there is no matching status.\n\n"), em(u"Set Command"),
                p(u": An instruction used to set a state.\n\n"), em(u"Expected Result"),
                p(u": The expected response to match the status, which should be the text of the actual response after sending the Set Command for "
                  u"that status followed by the Get Command.\n\n"),
                em(u"Icon for Status"),
                p(u": Icon displayed when the actual response of the Get Command matches the Expected Result of this status.")}),
        });
    // These labels fall through to one return, so the text cannot tell which role the dialog was
    // opened for. To give one role its own wording, take its label out of the group.
    case TouchButtonType::source:
    case TouchButtonType::sink:
    case TouchButtonType::sourceAndSink:
        // Three tip headings divide the fields by role: three common ones, two for the Source role
        // and five for the Sink role. A new field belongs under the heading of the role whose form
        // shows it, since the explanations themselves do not repeat the role. As with the other
        // wildcards, $SRC appears here as written.
        return rich({p(u"The Src & Sink Button is a special button for matrix pairing. \n\nIt has two roles: \n1. For the Source role, it is "
                       u"responsible for providing a Value and a Color. \n2. For the Sink role, it is responsible for interacting with the target "
                       u"device with the Value obtained from a Source button, and then determining the association relationship with the Source. "
                       u"When the association is established, it will display the Color held by the Source button.\n\n"),
            tip(u"----------------------------------------------------------\nIntroductions to common form items:\n\n"), em(u"Role"),
            p(u": The role of the button.\n\n"), em(u"Button Name"), p(u": The label to display on the button.\n\n"), em(u"Icon"),
            p(u": The icon displayed on the button. If you do not need to display the icon, leave it blank.\n\n"),
            tip(u"----------------------------------------------------------\nIntroductions to form items for Source role:\n\n"), em(u"Value"),
            p(u": The value that is held. When a Source role button is pressed and another Sink role button is pushed later, the value for the "
              u"Source button will be passed to that Sink button.\n\n"),
            em(u"Color of Button"),
            p(u": The color that is held. When a Sink role button is associated with a Source role button, the border color of the Sink button is "
              u"displayed as the color held in that Source button.\n\n"),
            tip(u"----------------------------------------------------------\nIntroductions to form items for Sink role:\n\n"), em(u"Device"),
            p(u": To select a target device and instructions are sent to that. You can add or edit a device in the Device Management dialog, which "
              u"is accessed from the toolbar.\n\n"),
            em(u"Set Command"),
            p(u": An instruction that will be sent to the target device to establish an association with a Source button. The $SRC wildcard can be "
              u"used in this directive, which will eventually be replaced with the Value obtained from the Source button.\n\n"),
            em(u"Set Null Command"),
            p(u": When a Sink button is directly pressed without pressing the Source button in advance, this command will be sent to the target "
              u"device to cancel the previously established association.This field is optional. If it's not set, the association cannot be "
              u"canceled.\n\n"),
            em(u"Get Command"),
            p(u": After sending Set Command or Set Null Command, this command is sent to the target device to check if the association has been "
              u"established. You can also use $SRC in this command.\n\n"),
            em(u"Expected Result"),
            p(u": The expected response when the Get Command is sent to the target device. The association is considered to have been established "
              u"successfully only if the Expected Result is consistent with the actual response.")});
    // The other wide kind. It explains the steps of the wizard in place of single form items, and
    // so has no tip heading or list of fields.
    case TouchButtonType::matrix:
        // The row again carries the icons, between plain lines: its last piece, "to", is finished
        // by "remove one." in the next line. The closing line is rich only to emphasise the name
        // of the Src & Sink dialog, to which it refers for the form rules. If the fields of that
        // dialog change, its own text above is the one to update.
        return column({
            text(u"This wizard lets you batch create multiple Source and/or Sink buttons at once.\n\nIt consists of two steps. \nStep 1: To create "
                 u"Source buttons.\nStep 2: To create Sink buttons.\n\nYou can view the number of buttons that have been created and the maximum "
                 u"number of buttons that can be created in the lower left corner. The total number of buttons created in the two steps should not "
                 u"exceed the maximum free space of the current layout.\n"),
            row({t(u"Click "), icon(u"icon-add-setbtn", QSize(28, 28)), t(u"on the left to add a new button, or"),
                icon(u"icon-delete-setbtn", QSize(28, 28)), t(u"to")}),
            text(u"remove one.\n"),
            richLine({p(u"The form filling rules are the same as in the "), em(u"Add/Edit Src & Sink Button"),
                p(u" dialog and will not be described here. Note that all forms must be completed correctly before proceeding to the next step.")}),
        });
    case TouchButtonType::allInOne:
        // A column of a single plain line. Since column is true, buildCardContent() does not take
        // its shortcut for one line but places the text in a column view, aligned like the other
        // columns.
        return column(
            {text(u"All in One, provides the function to automatically implement all the buttons in one layout with one click. By default, they will "
                  u"be implemented in order with no delay. It is possible to manually adjust the delay between the previous and next buttons..\n")});
    }
    // Reached by the kinds without a text. The result is an absent content and not an empty one,
    // so a caller must test it before use, as buildCard() does when it puts a blank widget in the
    // card.
    return std::nullopt;
}

} // namespace panel::detail
