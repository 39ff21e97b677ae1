/*
 * Keeps the wording of the tour's standard cards in one constant table and finds a card's content
 * by step number. Cards that show icons are a column, in which icon rows, or rows mixing words and
 * icons, stand between lines of text; the other cards are a single rich text made of plain,
 * emphasised and underlined pieces. The table is built once, on the first lookup, and does not
 * change afterwards. A lookup hands out a reference into it, or to one shared empty content when
 * the number has no entry, so a caller gets a valid object for any number.
 */
#include "panel_app/views/guide/tour_card_texts.h"

#include <QHash>

namespace panel::detail {

using namespace CardText;

// The key is the step's number, the one the hooks of tour_step_hooks.cpp match on too, not its
// order in the tour, which those hooks read from the step's definition. Some texts depend on these
// hooks: the cards of steps 9, 19 and 27 say that sample content has been filled in, and it is the
// hooks run on entering these steps that call the fill action. A change to either side must keep
// the two in agreement. The returned reference stays good until the program's statics are
// destroyed.
const CardContent& tourCardContent(int number)
{
    // Being local and static, the table is built by the first call, not at program start, and C++
    // lets only one thread build it. The order of entries does not matter to the lookup, but a
    // number entered twice would silently keep only the later text. Neighbouring literals join
    // without a space, so the first must end in one, as "a default " before "background" in step
    // 10. Sentences with inline icons are split by hand: step 20 breaks after "you will " and goes
    // on in a row with "see the ", so new wording may need its breaks moved.
    static const QHash<int, CardContent> texts{
        {1,
            column({
                richLine({p(u"This is "), em(u"Toolbar"), p(u". The functions of these buttons are:\n")}),
                iconRow(u"icon-new-config", u"Allows you to start new configuration or upload a Kestrova template."),
                iconRow(u"icon-new-open", u"Loads a saved configuration file (.orvane)."),
                iconRow(u"icon-pad-save", u"Exports current configuration as a .orvane configuration file."),
                iconRow(u"icon-pc-save", u"Export current configuration as a template file (.template)."),
                iconRow(u"icon-new-preview", u"Toggle between Edit view and Preview view."),
                iconRow(u"icon-device-manage", u"Manage the devices used in the current configuration."),
            })},
        {2,
            column({
                richLine({p(u"This is the "), em(u"Sidebar"), p(u". The functions of these buttons are:\n")}),
                iconRow(u"icon-new-add", u"Add a Layout or Button to the current configuration."),
                iconRow(u"icon-settings", u"Advanced Settings for the current configuration."),
                iconRow(u"icon-support", u"Check the current software version."),
            })},
        {3,
            rich({p(u"This is "), em(u"Workspace"),
                p(u". \n\nHere on the welcome screen, I’ll start by walking you through in creating a new configuration. ")})},
        {4, rich({p(u"First, click the "), em(u"Create"), p(u" button, or Create a new configuration.")})},
        {6,
            rich({p(u"What is the target device(s) you’d like to add?\n\nIf you have the template file we provide, you can choose "),
                em(u"Kestrova Template"),
                p(u". It contains some of the features that we preset.\n\nIf you need to customize functions for other devices, select "),
                em(u"Third Party Device"), p(u" please.")})},
        {7,
            rich({p(u"For demonstration purposes, I'll use the "), em(u"Third Party Device"),
                p(u" as an example here. Please click this button to proceed to the next step.")})},
        {8,
            rich({p(u"Fill in the required fields to continue. \n\n"), em(u"Note: "),
                p(u"the Address and Protocol fields can be edited later if an IP address and protocol has not been determined yet.")})},
        {9,
            rich({p(u"For demonstration purposes, I've filled out some sample content for you. Click the "), em(u"Create"),
                p(u" button to proceed to the next step.")})},
        {10,
            rich({p(u"You have now successfully created an empty configuration project. You can see that the workspace is showing a default "
                    u"background, but nothing else. Let’s continue to the next step.")})},
        {11,
            rich({p(u"The column to the left is the "), em(u"Layout List"),
                p(u", where you can switch between different layouts, or edit, delete, or sort a layout.")})},
        {12,
            rich({p(u"The area to the right displays the selected layout.\n\nYou can add, edit, delete, copy, paste, split or drag a Button here. In "
                    u"preview mode, you can also directly test any button to verify its functionality.")})},
        {13, rich({p(u"Now click the "), em(u"Add"), p(u" button to create a new Layout.")})},
        {14,
            rich({p(u"In the expanded area, you can choose to create a "), em(u"New Layout"), p(u" or "), em(u"New Button"),
                p(u" as desired.\n\nSince there is now an empty configuration project, you can only create Layout first, so Button is currently not "
                  u"available.")})},
        {15, rich({p(u"There are 4 different layouts to choose from, choose the arrangement that best suits your device.")})},
        {16,
            rich({p(u"There are several buttons available for different applicable scenes.\n\n"), em(u"Set only"),
                p(u": When choosing this as your button, the button will only send the "), ul(u"Command"),
                p(u" to the target. An example where this behavior would be used is a volume up/down button.\n\n"), em(u"Get only"),
                p(u": Choosing this as your button gives you the ability to get information or status about a device. An example would be whether "
                  u"the lights are on in a remote room.\n\n"),
                em(u"Set & Get"), p(u": Using this as a button will allow you to send a "), ul(u"Command"),
                p(u" and then feedback the result of sending that "), ul(u"Command"), p(u". An example would be an on/off toggle or switch.\n\n"),
                em(u"Src & Sink"),
                p(u": This type of button is typically used for matrix switching scenarios as this could be setup to feedback which "),
                ul(u"Source/Input"), p(u" is currently selected to an "), ul(u"Output/Display"), p(u".\n\n"), em(u"Matrix"),
                p(u": A wizard dialog is provided to create "), ul(u"Source"), p(u" and/or "), ul(u"Sink"), p(u" buttons in batches.\n\n"),
                em(u"All in One"),
                p(u": All in One, provides the function to automatically implement all the buttons in one layout with one click. By default, they "
                  u"will be implemented in order with no delay. It is possible to manually adjust the delay between the previous and next "
                  u"buttons.\n\n"),
                tip(u"Note: For more information on how to use each button, refer to the VLM-ORVANE user guide.")})},
        {17, rich({p(u"Let’s take the 3x3 layout as an example. Please click the button to proceed to the next step.")})},
        {18,
            rich({p(u"Fill in the basic information of Layout.\n\n"), em(u"Friendly Name: "),
                p(u"The title that appears at the top right of the workspace.\n\n"), em(u"Tab Name: "),
                p(u"The tab label to be displayed in Layout List.\n\n"), em(u"Tab Icon: "),
                p(u"Select or upload an icon for the layout tab. If this field is empty, no icon is displayed. If the icon is given a color, the Tab "
                  u"Name will also use that color.")})},
        {19,
            rich({p(u"For demonstration purposes, I've filled in the sample content for you, click the "), em(u"Save"), p(u" button to continue.")})},
        {20,
            column({
                text(u"Now you can see a layout in the Layout List that you just created, and it's active.\n\nWhen you move the mouse over the Tab, "
                     u"you will "),
                row({t(u"see the "), icon(u"icon-edit"), t(u" and "), icon(u"icon-delete"), t(u" buttons, which you can click")}),
                text(u"to edit or delete the layout."),
            })},
        {21, rich({p(u"When there are multiple layouts in the list, click on one to display it, or hold and drag to sort it.")})},
        {22, rich({p(u"This area shows the Friendly Name of the layout that is currently displayed, as well as the buttons/placeholders.")})},
        {23, rich({p(u"Click any placeholder space to add a new Button to that location.")})},
        {24, rich({p(u"In this pop-up dialog, select a kind of Button you want to add.\n\n")})},
        {25, rich({p(u"Here, I'll continue with the Set only Button as an example. Please click on it.")})},
        {26,
            column({
                richLine({p(u"Fill in all the required and desired fields and click "), em(u"Save"), p(u" .\n")}),
                // The same question mark as the editor frame's help button.
                row({t(u"Click the "), icon(u"icon-help", QSize(20, 20), QColor(255, 255, 255, 138)), t(u" button for further description")}),
                text(u"of each of the fields."),
            })},
        {27,
            rich({p(u"For demonstration purposes, I've filled in the contents of the sample for you, click the "), em(u"Save"),
                p(u" button to continue.")})},
        {28,
            column({
                text(u"You can see that you have now successfully added a Button.\n\nWhen you move the mouse over the Button, the corresponding icon "
                     u"buttons will appear: "),
                row({t(u"Edit("), icon(u"icon-edit"), t(u"), Delete("), icon(u"icon-delete"), t(u"), Copy("), icon(u"icon-copy"), t(u"), Paste("),
                    icon(u"icon-paste"), t(u"),")}),
                row({t(u"Split("), icon(u"icon-split"), t(u") and Recover("), icon(u"icon-expand"), t(u"). You can also")}),
                text(u"hold down a Button and drag it to another location."),
            })},
        {29, rich({p(u"Click this button to switch to Preview Mode.")})},
        {30,
            rich({p(u"The screen you see now is what it will actually look like on the Tavela.\n\nIn preview mode, you can click on each Button "
                    u"directly to verify the actual function of them.")})},
        {31, rich({p(u"Click this button again to exit Preview Mode and return to Edit Mode.")})},
        {32, rich({p(u"You can manage your devices used in your configuration project here.")})},
        {33,
            rich({p(u"This is where you can perform advanced settings, such as changing the background image, logo, transparency or theme color, or "
                    u"changing the network mode for Tavela.")})},
        {34,
            rich({p(u"Finally, when you are sure that you have edited and verified everything, export the configuration project file to be uploaded "
                    u"to the Tavela.\n\nAfter exporting, copy the file to the root directory of your SD card or USB flash drive. Then plug that SD "
                    u"card or USB flash drive into the Tavela and re-launch VelmoraTouch Application.")})},
    };
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call; a plain local would leave the caller with a dangling reference. Being static and
    // const, this one content serves every number without an entry, and no caller can change it
    // for the others.
    static const CardContent none;
    // An iterator is used because the result must refer to the stored entry: on a const QHash both
    // value() and operator[] return a copy, and a reference to that copy would dangle once the
    // function returned. The number needs no range check before this, since 0, a negative number,
    // 5 or 35 simply ends at cend().
    const auto found = texts.constFind(number);
    // Both branches are const lvalues of the same type, so the conditional yields a reference and
    // copies nothing; with a temporary such as CardContent() in the first branch it would make a
    // new object that dies on return. For example, 4 gives the entry about the Create button,
    // while 5 gives the empty content. The entry's address holds because nothing is inserted after
    // the table is built, so the hash never moves its entries.
    return found == texts.cend() ? none : *found;
}

} // namespace panel::detail
