/*
 * Describes the main window as data for the toolkit: its caption, client size and icon, two menus,
 * the controls in stacking order, and four timers. Helpers make the repeated kinds of control: the
 * six option buttons of Frame3, the two sorted calculator lists and the five File Manager buttons.
 * concatenated splices the generated runs between the hand-written ones. Each position is a fixed
 * platform::TwipRect; only the option buttons' positions are computed, from their index.
 */
#include "main_window_layout.h"

#include "identity.h"

namespace quenwick::app {

using platform::ControlKind;
using platform::ControlLayout;

namespace {

// Both calculator lists use this font through calculatorList, along with the point size below, so
// the folder list and the file list always share one font.
const QString listFont = QStringLiteral("Ti92Pluspc");
constexpr double listFontPoints = 8.25;

// One control array: all six buttons are named Option1 and told apart by .index, 0 to 5, which
// also picks the caption.
std::vector<ControlLayout> optionButtons()
{
    static const char *const captions[] = {"Start Skein!Listen", "Stop Skein!Listen",   "Start Skein!Share",
                                           "Stop Skein!Share",   "Start Skein!Control", "Stop Skein!Control"};
    std::vector<ControlLayout> buttons;
    buttons.reserve(std::size(captions));
    for (int index = 0; index < int(std::size(captions)); ++index) {
        // Each button sits 240 lower than the last: the rect's second field is 240 for index 0 and
        // 240 + 240 × 5 = 1440 for index 5. Tab indexes run 14 to 19, between Frame3's 12 and
        // Go!'s 20.
        buttons.push_back({.name = QStringLiteral("Option1"),
                           .index = index,
                           .kind = ControlKind::OptionButton,
                           .parent = QStringLiteral("Frame3"),
                           .caption = QString::fromLatin1(captions[index]),
                           .rect = {120, 240 + 240 * index, 1695, 255},
                           .tabIndex = 14 + index});
    }
    return buttons;
}

// A sorted list shows its entries in sorted order whatever order they are added in. accessibleName
// gives each list the same word as its Label in Frame2, File or Folder.
ControlLayout calculatorList(const char *name, platform::TwipRect rect, int tabIndex, const char *accessibleName)
{
    return {.name = QString::fromLatin1(name),
            .kind = ControlKind::ListBox,
            .rect = rect,
            .tabIndex = tabIndex,
            .sorted = true,
            .fontFamily = listFont,
            .fontPoints = listFontPoints,
            .accessibleName = QString::fromLatin1(accessibleName)};
}

// Joins runs of controls, so that a group built in a loop keeps its place in
// the stacking order.
std::vector<ControlLayout> concatenated(std::initializer_list<std::vector<ControlLayout>> parts)
{
    // Parts are appended in the order given, so the result is the first run, then optionButtons(),
    // then the second run, each in its own order.
    std::vector<ControlLayout> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Every File Manager button shares Frame2, its left position and its size, so only top and tab
// index vary. The calls below step top by 360, from 600 (Delete) to 2040 (Execute), and take tab
// indexes 8 to 11 and 13, since Frame3 holds 12.
ControlLayout fileManagerButton(const char *name, const char *caption, int top, int tabIndex)
{
    return {.name = QString::fromLatin1(name),
            .kind = ControlKind::CommandButton,
            .parent = QStringLiteral("Frame2"),
            .caption = QString::fromLatin1(caption),
            .rect = {3960, top, 1335, 255},
            .tabIndex = tabIndex};
}

} // namespace

// Handlers are found by control names. Timer1 to Timer4, Command8 and mnuProgExit match the event
// names in MainForm::form, and the timeline bench finds frmMain, Timer1, Timer3, lstFolder,
// lstFiles and picLive by name, so a rename here must be made there too.
platform::WindowLayout mainWindowLayout()
{
    // Command8, txtLog and Picture1 start hidden; Picture1 takes the snapshot image from the
    // resources. Only Timer1 starts with its third field true. The intervals are the steps of the
    // bench's nominal timeline: 500 ms to the first tick, 500 per folder added, 250 per file, and
    // 2500 before the snapshot.
    return {
        .name = QStringLiteral("frmMain"),
        .caption = QStringLiteral("Quenwick (TI-89) DEMO"),
        .clientWidth = 5655,
        .clientHeight = 4695,
        .icon = windowIcon,
        .menus = {{QStringLiteral("mnuProg"),
                   QStringLiteral("&Program"),
                   {{QStringLiteral("mnuProgOpti"), QStringLiteral("&Options..."), QStringLiteral("Ctrl+O")},
                    {QStringLiteral("mnuProgSep1"), QStringLiteral("-"), {}},
                    {QStringLiteral("mnuProgExit"), QStringLiteral("E&xit"), QStringLiteral("Ctrl+Q")}}},
                  {QStringLiteral("mnuCalc"),
                   QStringLiteral("&Calculator"),
                   {{QStringLiteral("mnuClacSetu"), QStringLiteral("&Setup..."), QStringLiteral("Ctrl+S")},
                    {QStringLiteral("mnuCalcSep1"), QStringLiteral("-"), {}},
                    {QStringLiteral("mnuCalcLink"), QStringLiteral("&Link..."), QStringLiteral("Ctrl+L")},
                    {QStringLiteral("mnuCalcUnli"), QStringLiteral("&Unlink"), QStringLiteral("Ctrl+U")}}}},
        .controls = concatenated({
            {
                {.name = QStringLiteral("Command8"),
                 .caption = QStringLiteral("Command8"),
                 .rect = {4080, 4680, 1455, 315},
                 .tabIndex = 22,
                 .visible = false},
                {.name = QStringLiteral("txtLog"),
                 .kind = ControlKind::TextBox,
                 .rect = {120, 4680, 5415, 1215},
                 .tabIndex = 21,
                 .visible = false,
                 .multiLine = true,
                 .verticalScrollBar = true,
                 .accessibleName = QStringLiteral("Link log")},
                {.name = QStringLiteral("Frame3"),
                 .kind = ControlKind::Frame,
                 .caption = QStringLiteral("Internet"),
                 .rect = {3000, 0, 2535, 1935},
                 .tabIndex = 12},
                {.name = QStringLiteral("Command7"),
                 .parent = QStringLiteral("Frame3"),
                 .caption = QStringLiteral("Go!"),
                 .rect = {1920, 240, 495, 1575},
                 .tabIndex = 20},
            },
            optionButtons(), // Frame3's, after Go!
            {
                {.name = QStringLiteral("Command1"),
                 .caption = QStringLiteral("Copy..."),
                 .rect = {4080, 2280, 1335, 255},
                 .tabIndex = 7},
                calculatorList("lstFiles", {1560, 2520, 2415, 1860}, 5, "File"),
                calculatorList("lstFolder", {240, 2520, 1215, 1860}, 2, "Folder"),
                {.name = QStringLiteral("picLive"),
                 .kind = ControlKind::PictureBox,
                 .rect = {240, 240, 2460, 1560},
                 .tabIndex = 1,
                 .accessibleName = QStringLiteral("Live screen")},
                {.name = QStringLiteral("Frame1"),
                 .kind = ControlKind::Frame,
                 .caption = QStringLiteral("Glint!"),
                 .rect = {120, 0, 2730, 1935},
                 .tabIndex = 0},
                {.name = QStringLiteral("Frame2"),
                 .kind = ControlKind::Frame,
                 .caption = QStringLiteral("File Manager"),
                 .rect = {120, 2040, 5415, 2535},
                 .tabIndex = 3},
                fileManagerButton("Command6", "Execute", 2040, 13),
                fileManagerButton("Command5", "Move...", 1680, 11),
                fileManagerButton("Command4", "Send...", 1320, 10),
                fileManagerButton("Command3", "Download", 960, 9),
                fileManagerButton("Command2", "Delete", 600, 8),
                {.name = QStringLiteral("Label2"),
                 .kind = ControlKind::Label,
                 .parent = QStringLiteral("Frame2"),
                 .caption = QStringLiteral("File"),
                 .rect = {1440, 240, 2295, 255},
                 .tabIndex = 6},
                {.name = QStringLiteral("Label1"),
                 .kind = ControlKind::Label,
                 .parent = QStringLiteral("Frame2"),
                 .caption = QStringLiteral("Folder"),
                 .rect = {120, 240, 1215, 255},
                 .tabIndex = 4},
                {.name = QStringLiteral("Picture1"),
                 .kind = ControlKind::PictureBox,
                 .rect = {840, 600, 2460, 1560},
                 .tabIndex = 23,
                 .visible = false,
                 .picture = QStringLiteral(":/assets/snapshot.bmp"),
                 .pictureDescription = QStringLiteral("The calculator's home screen")},
            },
        }),
        .timers = {{QStringLiteral("Timer1"), 500, true},
                   {QStringLiteral("Timer2"), 500, false},
                   {QStringLiteral("Timer3"), 2500, false},
                   {QStringLiteral("Timer4"), 250, false}},
    };
}

} // namespace quenwick::app
