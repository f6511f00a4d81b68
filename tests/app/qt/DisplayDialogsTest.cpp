// The scale and calibre dialogs and the unit items of the main window, driven as a person
// drives them: menu items, clicks and keys on the options, Done and the window frame.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/qt/MagicNumberDialog.h"
#include "app/qt/MainWindow.h"
#include "app/qt/SelectCaliberDialog.h"
#include "app/qt/SetScaleDialog.h"
#include "app/qt/TargetSurface.h"
#include "core/MagicNumber.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"
#include "view/Caliber.h"

namespace quillrow {
namespace {

using testkit::ScriptedUi;
using testkit::TempDir;

// Fixture with one program state, a scripted interface and a main window built on both, plus a
// temporary folder. Members start in declaration order, so the state and the interface exist
// before the window that is given them.
class DisplayDialogsTest : public ::testing::Test {
protected:
    // Finds a menu item by its object name and fires it as a click on it would. The ASSERT leaves
    // only this helper when the item is missing, so the calling test goes on.
    void trigger(const char* name)
    {
        QAction* item = window.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
    }

    // Opens the scale dialog through its menu item and returns the window's own dialog. The window
    // keeps that dialog, so later calls give the same object, and the tests compare addresses.
    // EXPECT stands where ASSERT cannot, because gtest's ASSERT needs a function that returns
    // void.
    SetScaleDialog& openScaleDialog()
    {
        trigger("mnuScale");
        SetScaleDialog* dialog = window.scaleDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }

    // Opens the calibre dialog the same way. Only the first opening, which makes the dialog, also
    // gives the notice message.
    SelectCaliberDialog& openCaliberDialog()
    {
        trigger("mnuCaliber");
        SelectCaliberDialog* dialog = window.caliberDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }

    // Works on either dialog through QDialog. It clicks Done with the mouse through QTest, so the
    // button reacts as it does for a person.
    static void clickDone(QDialog& dialog)
    {
        auto* done = dialog.findChild<QPushButton*>(QStringLiteral("cmdDone"));
        ASSERT_NE(done, nullptr);
        QTest::mouseClick(done, Qt::LeftButton);
    }

    // Writes a two-shot group, queues its path as the answer to the next file request, then opens
    // it. The answer must be queued before the trigger, because Open asks the interface for the
    // name.
    void openGroup()
    {
        ui.answer(dir.write("group.qrw", "From test\r\n0.500,   -1.250\r\n1.000,    1.000\r\n"));
        trigger("mnuOpen");
        ASSERT_EQ(state.gShotCount, 2);
    }

    ProgramState state;
    ScriptedUi ui;
    MainWindow window{state, &ui};
    TempDir dir;
};

TEST_F(DisplayDialogsTest, ScaleChoiceTakesEffectAtOnceAndDoneRedrawsTheGroup)
{
    window.show();
    openGroup();
    SetScaleDialog& dialog = openScaleDialog();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Viewing Scale"));
    EXPECT_TRUE(dialog.optionButton(ScaleOption::LifeSize)->isChecked());
    EXPECT_EQ(dialog.optionButton(ScaleOption::Quarter)->text(), QStringLiteral("1/4\" = 1\""));

    // The image is copied before the click, so the comparison shows that the scale click alone
    // draws nothing.
    const QImage before = window.targetSurface().canvas().image();
    QTest::mouseClick(dialog.optionButton(ScaleOption::Quadruple), Qt::LeftButton);
    // Quadruple is four times life size: 4 × 1440 twips per inch = 5760, and the life-size calibre
    // radius of 158 becomes 4 × 158 = 632.
    EXPECT_EQ(state.gTwipsPerUnit, 5760);
    EXPECT_EQ(state.gCaliberRadius, 632);
    EXPECT_EQ(window.targetSurface().canvas().image(), before) << "nothing is redrawn before Done";

    // The results text is emptied first, so any text afterwards can only have come from the
    // recalculation that Done runs.
    ui.results->setText("");
    clickDone(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NE(ui.results->text(), "") << "Done recalculates a held group";
    EXPECT_NE(window.targetSurface().canvas().image(), before);

    // Hidden, not destroyed: the same dialog comes back with its choice.
    EXPECT_EQ(&openScaleDialog(), &dialog);
    EXPECT_TRUE(dialog.optionButton(ScaleOption::Quadruple)->isChecked());
}

TEST_F(DisplayDialogsTest, ArrowKeysChooseAScaleAsAClickDoes)
{
    SetScaleDialog& dialog = openScaleDialog();
    QRadioButton* lifeSize = dialog.optionButton(ScaleOption::LifeSize);
    // The dialog must be the active window and the button must hold focus, or the Down key never
    // reaches the option group.
    QApplication::setActiveWindow(&dialog);
    lifeSize->setFocus();
    QTest::keyClick(lifeSize, Qt::Key_Down);
    EXPECT_TRUE(dialog.optionButton(ScaleOption::Double)->isChecked());
    // Down moves from Life Size to Double: 2 × 1440 = 2880 twips per unit and 2 × 158 = 316.
    EXPECT_EQ(state.gTwipsPerUnit, 2880);
    EXPECT_EQ(state.gCaliberRadius, 316);
}

// The dialog closed through its frame keeps the scale in force; the unit switch must
// still see that the display is not at life size.
TEST_F(DisplayDialogsTest, UnitSwitchAfterClosingTheScaleDialogThroughItsFrame)
{
    SetScaleDialog& dialog = openScaleDialog();
    QTest::mouseClick(dialog.optionButton(ScaleOption::Double), Qt::LeftButton);
    SelectCaliberDialog& calibres = openCaliberDialog();
    QTest::mouseClick(calibres.optionButton(0), Qt::LeftButton); // .22 at two-to-one
    // The radius is worked out afresh for .22 at two-to-one: 0.11 in × 1440 × 2 = 316.8, rounded
    // to 317, not the doubled 158.
    ASSERT_EQ(state.gCaliberRadius, 317);
    dialog.close();
    ASSERT_FALSE(dialog.isVisible());

    trigger("mnuMetric");
    // Metric at life size: the factor of two comes off (317 / 2 = 158.5, kept as 158), and 567
    // twips make a centimetre.
    EXPECT_EQ(state.gCaliberRadius, 158);
    EXPECT_EQ(state.gTwipsPerUnit, 567);
    EXPECT_FALSE(state.gEnglishUnits);
    EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("mnuMetric"))->isVisible());
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("mnuEnglish"))->isVisible());

    // Switching units brought the scale back to life size, and every caption now reads in
    // centimetres.
    EXPECT_EQ(&openScaleDialog(), &dialog);
    EXPECT_TRUE(dialog.optionButton(ScaleOption::LifeSize)->isChecked());
    const char* const centimetres[] = {"1/4cm = 1cm", "1/2cm = 1cm", "1cm = 1cm", "2cm = 1cm", "4cm = 1cm"};
    // The options are cast to int to index the caption array, so kScaleOptions and the array must
    // list them in the same order.
    for (const ScaleOption option : kScaleOptions) {
        EXPECT_EQ(dialog.optionButton(option)->text(),
                  QString::fromLatin1(centimetres[static_cast<int>(option)]));
    }

    trigger("mnuEnglish");
    // Back in English the radius stays at 158 and the unit is 1440 twips, an inch.
    EXPECT_EQ(state.gCaliberRadius, 158);
    EXPECT_EQ(state.gTwipsPerUnit, 1440);
    EXPECT_EQ(dialog.optionButton(ScaleOption::LifeSize)->text(), QStringLiteral("1\" = 1\""));
}

TEST_F(DisplayDialogsTest, CaliberDialogGivesItsNoticeOnceAndAppliesChoices)
{
    SelectCaliberDialog& dialog = openCaliberDialog();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kCaliberNotice);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Caliber"));
    EXPECT_TRUE(dialog.optionButton(0)->isChecked());
    EXPECT_EQ(dialog.specifyText(), QStringLiteral(".17"));

    // .308 gives 0.154 in × 1440 = 221.76, rounded to 222.
    QTest::mouseClick(dialog.optionButton(2), Qt::LeftButton); // .308
    EXPECT_EQ(state.gCaliberRadius, 222);

    auto* specify = dialog.findChild<QLineEdit*>(QStringLiteral("txtSpecify"));
    ASSERT_NE(specify, nullptr);
    // A decimal comma is accepted. 5.56 mm gives a radius of 2.78 mm ≈ 0.1094 in, and × 1440 ≈
    // 157.6, which rounds to 158.
    specify->setText(QStringLiteral("5,56"));
    QTest::mouseClick(dialog.optionButton(kSpecifyOption), Qt::LeftButton);
    EXPECT_EQ(state.gCaliberRadius, 158) << "5,56 is 5.56 mm";

    clickDone(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(&openCaliberDialog(), &dialog);
    EXPECT_EQ(ui.messages.size(), 1u) << "the notice comes only when the dialog is made";
    EXPECT_TRUE(dialog.optionButton(kSpecifyOption)->isChecked());
    EXPECT_EQ(dialog.specifyText(), QStringLiteral("5,56"));
}

TEST_F(DisplayDialogsTest, SpecifyWithoutANumberFallsBackToTheTwentyTwoAndDoneReadsItAgain)
{
    SelectCaliberDialog& dialog = openCaliberDialog();
    QTest::mouseClick(dialog.optionButton(2), Qt::LeftButton); // .308
    dialog.findChild<QLineEdit*>(QStringLiteral("txtSpecify"))->setText(QStringLiteral("abc"));
    QTest::mouseClick(dialog.optionButton(kSpecifyOption), Qt::LeftButton);
    // Text that is no number is refused with the specify message. The radius falls back to 158,
    // that of the .22, and Specify stays checked.
    EXPECT_EQ(ui.messages.back().text, kSpecifyMessage);
    EXPECT_EQ(state.gCaliberRadius, 158);
    EXPECT_TRUE(dialog.optionButton(kSpecifyOption)->isChecked());

    dialog.findChild<QLineEdit*>(QStringLiteral("txtSpecify"))->setText(QStringLiteral("1"));
    clickDone(dialog);
    EXPECT_EQ(state.gCaliberRadius, 720) << "Done reads the box again: 1 is an inch";
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DisplayDialogsTest, RefusedChoicesSelectThePreviousOptionAgain)
{
    SelectCaliberDialog& calibres = openCaliberDialog();
    QTest::mouseClick(calibres.optionButton(2), Qt::LeftButton); // .308
    // 1200 is refused. The radius stays at the 222 of .308, that option is checked again, and the
    // message quotes the number typed.
    calibres.findChild<QLineEdit*>(QStringLiteral("txtSpecify"))->setText(QStringLiteral("1200"));
    QTest::mouseClick(calibres.optionButton(kSpecifyOption), Qt::LeftButton);
    EXPECT_EQ(state.gCaliberRadius, 222);
    EXPECT_TRUE(calibres.optionButton(2)->isChecked());
    EXPECT_NE(ui.messages.back().text.find("1200"), std::string::npos);

    calibres.findChild<QLineEdit*>(QStringLiteral("txtSpecify"))->setText(QStringLiteral("500"));
    QTest::mouseClick(calibres.optionButton(kSpecifyOption), Qt::LeftButton);
    // 500 is taken, and 14173 fits 500 mm: a radius of 250 mm ≈ 9.84 in, × 1440 ≈ 14173.
    ASSERT_EQ(state.gCaliberRadius, 14173);
    const size_t messages = ui.messages.size();
    SetScaleDialog& scales = openScaleDialog();
    // With that radius Quadruple is refused with one more message. Radius and twips stay at life
    // size, and the Life Size option is checked again.
    QTest::mouseClick(scales.optionButton(ScaleOption::Quadruple), Qt::LeftButton);
    EXPECT_EQ(ui.messages.size(), messages + 1);
    EXPECT_EQ(state.gCaliberRadius, 14173);
    EXPECT_EQ(state.gTwipsPerUnit, 1440);
    EXPECT_TRUE(scales.optionButton(ScaleOption::LifeSize)->isChecked());
    EXPECT_FALSE(scales.optionButton(ScaleOption::Quadruple)->isChecked());
}

TEST_F(DisplayDialogsTest, MagicNumberDialogShowsTheNumberInForceAndRefusesZero)
{
    trigger("mnuSetMagicNum");
    MagicNumberDialog* dialog = window.magicNumberDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->text(), QStringLiteral("900"));

    // Not modal: a unit switch while it is open shows the other unit's number at once.
    trigger("mnuMetric");
    // The dialog follows the unit switch: 900 per inch × 0.3937 gives 354.33 per centimetre.
    EXPECT_EQ(dialog->text(), QStringLiteral("354.33"));

    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    dialog->setText(QStringLiteral("0"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(ui.messages.back().text, "Enter a magic number above 0.");
    EXPECT_TRUE(dialog->isVisible());
    // Zero is refused. The dialog stays open and the number in force is unchanged.
    EXPECT_EQ(state.gMagicNumber, 354.33);

    dialog->setText(QStringLiteral("393,7"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // A decimal comma is read here too, and the value is stored per centimetre because Metric is
    // in force.
    EXPECT_EQ(state.gMagicPerCm, 393.7);
    trigger("mnuEnglish");
    trigger("mnuSetMagicNum");
    // Back in English the number is shown converted, 393.7 / 0.3937 = 1000, in the program's own
    // format.
    EXPECT_EQ(dialog->text(), QString::fromStdString(formatMagicNumber(393.7 / 0.3937)));
}

TEST_F(DisplayDialogsTest, DialogsKeepTheirCaptionsWholeInEitherUnit)
{
    // Both dialogs are made before the loop, so each pass checks both.
    QDialog* dialogs[] = {&openScaleDialog(), &openCaliberDialog()};
    for (const char* unit : {"mnuMetric", "mnuEnglish"}) {
        for (QDialog* dialog : dialogs) {
            for (const QRadioButton* option : dialog->findChildren<QRadioButton*>()) {
                // A size hint no wider than the button means its caption is not cut. The unit
                // named in the trace is the one switched to after the checks, so the first pass
                // checks the starting captions.
                EXPECT_LE(option->sizeHint().width(), option->width())
                    << unit << " " << dialog->objectName().toStdString() << " "
                    << option->text().toStdString();
                // Captions must fit without the font being shrunk below 6 points.
                EXPECT_GE(option->font().pointSizeF(), 6.0);
            }
        }
        trigger(unit);
    }
}

} // namespace
} // namespace quillrow
