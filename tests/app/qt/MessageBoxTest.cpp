/*
 * Tests the message and question dialogs of QtUserInterface by checking each dialog while it is
 * open. A NextDialog is built just before each call, so its zero-interval timer is already queued
 * when the dialog starts. The timer polls until a visible modal QDialog appears, runs the test's
 * checks on it, and rejects the dialog if the checks left it open. The first test walks a table of
 * texts, titles, icons and ways of closing, checking the label, the icon and the single OK button.
 * The second test checks which widget each dialog is parented to.
 */
#include "app/qt/QtUserInterface.h"

#include <functional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "files/GroupFile.h"

namespace quillrow {
namespace {

// Runs inspect on the next modal dialog once it shows, then makes sure that the dialog is
// closed, so that a failed check cannot leave the test waiting for ever.
class NextDialog {
public:
    explicit NextDialog(std::function<void(QDialog&)> inspect) : inspect_(std::move(inspect))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        // An interval of 0 fires on each pass of the event loop, so polling goes on until a dialog
        // is found.
        timer_.start(0);
    }

    // Checked after each call, so that a call that showed no dialog fails the test instead of
    // passing silently.
    bool seen() const { return seen_; }

private:
    void look()
    {
        // If the active modal widget is not a QDialog, the cast yields null and polling continues.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        // The timer is stopped before inspect runs, because the simulated clicks and keys process
        // events and could otherwise re-enter look for the same dialog.
        timer_.stop();
        seen_ = true;
        inspect_(*dialog);
        // A failed ASSERT returns early from inspect, so the dialog is rejected here to end its
        // event loop.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        }
    }

    std::function<void(QDialog&)> inspect_;
    QTimer timer_;
    bool seen_ = false;
};

// The one label of a message dialog that holds text.
QLabel* textLabel(QDialog& dialog)
{
    QLabel* found = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // Labels without text, such as the icon label, are skipped, so only the message text is
        // counted.
        if (!label->text().isEmpty()) {
            EXPECT_EQ(found, nullptr) << "more than one label with text";
            found = label;
        }
    }
    return found;
}

// The label that shows a picture.
QLabel* iconLabel(QDialog& dialog)
{
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // Returns the first label with a non-null pixmap, or null, which callers assert against.
        if (!label->pixmap().isNull()) {
            return label;
        }
    }
    return nullptr;
}

QImage standardIcon(const QWidget& widget, QStyle::StandardPixmap which, QSize size)
{
    // Renders the style's icon at the shown pixmap's size, so that the two images can be compared
    // exactly.
    return widget.style()->standardIcon(which, nullptr, &widget).pixmap(size).toImage();
}

enum class Close { OkButton, Enter, Escape };

TEST(MessageBox, ShowsTheTextAsPlainTextOnOneLineUnlessItIsWiderThanTheScreen)
{
    // The path is 278 characters long, wrapped in "Cannot open " and ": Permission denied", so
    // that one line is wider than the screen and the label must wrap.
    const std::string longPath = "/home/shooter/" + std::string(20, 'a') + "/groups/" + std::string(30, 'b') +
                                 "/" + std::string(40, 'c') + "/" + std::string(50, 'd') + "/" +
                                 std::string(40, 'e') + "/october/" + std::string(60, 'f') + ".qrw";
    struct Case {
        const char* name;
        std::string text; // bytes as the program holds them
        // The QString the label must show. A Latin-1 byte such as \xfc must appear as ü.
        QString shown;
        std::string title;
        // When the title is empty, the dialog title is "Quillrow".
        QString shownTitle;
        MessageIcon icon;
        bool oneLine;
        Close close;
    };
    // The shot-limit case expects a literal backslash followed by n, not a line break, so it still
    // stays on one line.
    const Case cases[] = {
        {"markup in a file name", "Cannot open <u>bad.qrw</u>: Permission denied",
         "Cannot open <u>bad.qrw</u>: Permission denied", "", "Quillrow", MessageIcon::Exclamation, true,
         Close::OkButton},
        {"the shot limit, with its backslash and n", kShotLimitMessage,
         "Number of shots in file exceeds array limit.\\nUsing only the first 32 shots.", "", "Quillrow",
         MessageIcon::Exclamation, true, Close::Enter},
        {"an old Latin-1 header", "From Sch\xfctzenhaus & <b>club</b>",
         "From Sch\u00fctzenhaus & <b>club</b>", "Header", "Header", MessageIcon::Information, true,
         Close::Escape},
        {"UTF-8 title and text", "Caf\xc3\xa9 range", "Caf\u00e9 range", "R\xc3\xa9sultats", "R\u00e9sultats",
         MessageIcon::Information, true, Close::Enter},
        {"a path wider than the screen", "Cannot open " + longPath + ": Permission denied",
         "Cannot open " + QString::fromStdString(longPath) + ": Permission denied", "", "Quillrow",
         MessageIcon::Exclamation, false, Close::OkButton},
    };

    ProgramState state;
    // With a null parent, the dialog belongs to no window.
    QtUserInterface ui(state, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextDialog dialog([&](QDialog& box) {
            EXPECT_EQ(box.windowTitle().toStdString(), c.shownTitle.toStdString());

            QLabel* label = textLabel(box);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), c.shown.toStdString());
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            // The height the text takes at the width the label got (the row may be taller).
            const int textHeight = label->hasHeightForWidth() ? label->heightForWidth(label->width())
                                                              : label->sizeHint().height();
            const int lineSpacing = label->fontMetrics().lineSpacing();
            if (c.oneLine) {
                EXPECT_FALSE(label->wordWrap());
                // For example, with a line spacing of 16 the text height must stay under 32.
                EXPECT_LT(textHeight, 2 * lineSpacing);
                // The label is at least as wide as the text, so nothing is cut off.
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(c.shown));
            } else {
                EXPECT_TRUE(label->wordWrap());
                EXPECT_GE(textHeight, 2 * lineSpacing);
                EXPECT_GE(label->height(), textHeight) << "the wrapped text must show whole";
                // The wrapped dialog's outer frame must fit the screen's available width.
                EXPECT_LE(box.frameGeometry().width(), box.screen()->availableGeometry().width());
            }

            QLabel* icon = iconLabel(box);
            ASSERT_NE(icon, nullptr);
            const QImage shownIcon = icon->pixmap().toImage();
            const QStyle::StandardPixmap wanted = c.icon == MessageIcon::Exclamation
                                                      ? QStyle::SP_MessageBoxWarning
                                                      : QStyle::SP_MessageBoxInformation;
            const QStyle::StandardPixmap other = c.icon == MessageIcon::Exclamation
                                                     ? QStyle::SP_MessageBoxInformation
                                                     : QStyle::SP_MessageBoxWarning;
            EXPECT_EQ(shownIcon, standardIcon(box, wanted, shownIcon.size()));
            // The inequality shows that the comparison really tells the two icons apart.
            EXPECT_NE(shownIcon, standardIcon(box, other, shownIcon.size()));

            const QList<QAbstractButton*> buttons = box.findChildren<QAbstractButton*>();
            ASSERT_EQ(buttons.size(), 1);
            auto* ok = qobject_cast<QPushButton*>(buttons.first());
            ASSERT_NE(ok, nullptr);
            // The '&' is removed because a mnemonic marker may appear, as in "&OK".
            EXPECT_EQ(ok->text().remove(QLatin1Char('&')), "OK");
            EXPECT_TRUE(ok->isDefault());

            // Each close route (mouse click, Return, Escape) is used by at least one case, so all
            // three end the dialog.
            switch (c.close) {
            case Close::OkButton:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case Close::Enter:
                QTest::keyClick(&box, Qt::Key_Return);
                break;
            case Close::Escape:
                QTest::keyClick(&box, Qt::Key_Escape);
                break;
            }
        });
        // Called after NextDialog exists, so the queued timer finds this dialog.
        ui.messageBox(c.text, c.title, c.icon);
        EXPECT_TRUE(dialog.seen());
    }
}

// A message or a question asked while a window blocks the others (the Shot Scanner during
// a visit) belongs to that window, not to the main window behind it, which the window
// manager would otherwise raise over the blocking one.
TEST(MessageBox, BelongsToTheWindowThatBlocksTheOthers)
{
    QWidget main;
    // Shown so that the main window is the expected parent when nothing blocks.
    main.show();
    QWidget blocking;
    // Once shown, this application-modal widget blocks the main window.
    blocking.setWindowModality(Qt::ApplicationModal);
    ProgramState state;
    QtUserInterface ui(state, &main);

    const struct {
        const char* name;
        bool blockingShown;
    } cases[] = {{"nothing blocks", false}, {"a window blocks", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // It is hidden in the first case and shown in the second, which changes the expected
        // parent.
        blocking.setVisible(c.blockingShown);
        QWidget* expected = c.blockingShown ? &blocking : &main;
        NextDialog message([&](QDialog& box) {
            EXPECT_EQ(box.parentWidget(), expected);
            // The callback closes the dialog itself, so NextDialog's "stayed open" failure is not
            // triggered.
            box.accept();
        });
        ui.messageBox("Cannot save /tmp/a.qrw: Permission denied", "", MessageIcon::Exclamation);
        EXPECT_TRUE(message.seen());
        NextDialog question([&](QDialog& box) {
            EXPECT_EQ(box.parentWidget(), expected);
            box.reject();
        });
        ui.askYesNo("Replace it?", "Save As");
        EXPECT_TRUE(question.seen());
    }
}

} // namespace
} // namespace quillrow
