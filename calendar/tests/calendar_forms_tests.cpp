/*
 * Tests the calendar's forms from the outside: controls are found by object name, buttons are
 * clicked, and the visible state, the page content or the files written are checked. The fixture
 * opens a main form with a fixed date and collects errors and preview messages in lists, so no
 * message box stops a run. The link tests put small shell scripts in place of the desktop's opener
 * and wait for them to end before they look at the results. The language tests change the default
 * locale and install a translator, both of which hold for the whole program, and put them back at
 * the end.
 */
#include "calendar/calendar_preview.h"
#include "calendar/lumidia_app.h"
#include "calendar/semimg.h"
#include "calendar/sitelnk/maker_addresses.h"
#include "calendar/tela_carga.h"
#include "calendar/tela_principal.h"
#include "calendar/tela_sobre.h"
#include "calendar/zoomimg.h"
#include "platform/shell/shell.h"
#include "qt_app.h"
#include "wmf_test_file.h"

#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTreeView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>

using namespace lumidia;

namespace {

// SX_SOURCE_DIR must be a string literal, as it is joined to the rest of the path when compiled.
// The tests below rely on the picture being 16 by 8 pixels.
const QString kPicture = QStringLiteral(SX_SOURCE_DIR "/calendar/tests/data/two_halves.jpg");

// The main form opened on 15 January 2000 (the year edit still says 2001),
// with errors collected instead of shown.
class CalendarFormsTests : public ::testing::Test {
protected:
    // TestApp() comes first because no widget can be made without a QApplication. The hooks are
    // set before show(), so that the form already opens with the fixed date and the collected
    // errors.
    void SetUp() override
    {
        TestApp();
        form_ = std::make_unique<TForm1>();
        form_->today = [] { return QDate(2000, 1, 15); };
        form_->showError = [this](const QString& text) { errors_ << text; };
        form_->Preview()->showMessage = [this](const QString& text) { messages_ << text; };
        // With no printer to be found, the preview prints to a PDF file, which the printing test
        // depends on.
        form_->Preview()->printersAvailable = [] { return false; };
        form_->show();
    }

    // Uses EXPECT_NE because gtest's ASSERT macros need a function that returns void. A wrong name
    // is logged here, and null is still returned to the caller.
    template<class T> T* Child(const char* name)
    {
        T* child = form_->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    void Click(const char* button) { Child<QPushButton>(button)->click(); }

    // Clicks the about box's web and mail links and waits for their openers.
    static void ClickAboutLinks(TForm3* about)
    {
        // An ASSERT that fails here leaves only this helper, not the test that called it.
        for (const char* name : { "Label4", "Label5" }) {
            QLabel* link = about->findChild<QLabel*>(name);
            ASSERT_NE(link, nullptr);
            // A release without a press is enough, as the about box's event filter reacts to the
            // release alone. sendEvent delivers it before it returns, so the openers have been
            // asked for when the loop ends.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)),
                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(link, &release);
        }
        // The order matters: an opener that fails queues its message when it ends, so the queue is
        // emptied only after all openers are done. No event loop runs here to deliver the messages
        // otherwise.
        WaitForOpeners();
        QCoreApplication::sendPostedEvents();
    }

    std::unique_ptr<TForm1> form_;
    QStringList errors_;
    QStringList messages_;
};

} // namespace

TEST(LumidiaStartTests, StartsWithTheMainFormShownAndTheSplashGone)
{
    TestApp();
    // The program reads the system's date: the month it opens on is the one
    // before or after the start (they differ only across a month's end).
    const int monthBefore = QDate::currentDate().month();
    auto form = StartLumidia();
    const int monthAfter = QDate::currentDate().month();

    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Zezoruv Ozudede"));
    EXPECT_EQ(form->CalendarYear(), 2001);
    EXPECT_TRUE(form->CalendarMonth() == monthBefore || form->CalendarMonth() == monthAfter)
        << form->CalendarMonth() << " " << monthBefore;
    // The splash has no name or pointer to ask for, so all top-level windows are searched for one
    // of its class.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TForm4*>(w), nullptr) << "the splash is freed";

    form->findChild<QPushButton*>("SpeedButton5")->click(); // "Sair"
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CalendarFormsTests, OpensOnTodaysMonthOfTheEditedYear)
{
    EXPECT_EQ(Child<QComboBox>("ComboBox1")->currentText(), QString::fromUtf8("Janeiro"));
    EXPECT_EQ(form_->CalendarYear(), 2001);
    EXPECT_EQ(form_->CalendarMonth(), 1);
    EXPECT_EQ(Child<QLabel>("Label4")->text(), QString::fromUtf8("Janeiro/2001"));

    auto* month = Child<QComboBox>("ComboBox1");
    // The list counts from 0 and the months from 1, so index 2 is March. The handler is then
    // called directly, which keeps the test independent of the combo box signal it is connected
    // to.
    month->setCurrentIndex(2);
    form_->ComboBox1Change();
    EXPECT_EQ(form_->CalendarMonth(), 3);
    EXPECT_EQ(Child<QLabel>("Label4")->text(), QString::fromUtf8("Março/2001"));
}

TEST_F(CalendarFormsTests, YearThatIsNoNumberIsReportedAndChangesNothing)
{
    // A text that is neither empty nor a number. Both the calendar and the title must keep January
    // 2001, and the message must quote the text as typed.
    Child<QLineEdit>("Ano")->setText("20x1");
    Click("SpeedButton1");

    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains("20x1"));
    EXPECT_EQ(form_->CalendarYear(), 2001);
    EXPECT_EQ(Child<QLabel>("Label4")->text(), QString::fromUtf8("Janeiro/2001"));
}

TEST_F(CalendarFormsTests, YearEditedWithoutAlterarChangesTheTitleButNotTheGrid)
{
    form_->SelectPicture(kPicture);
    // The edit now says 2000 while the calendar stays on 2001, since "Alterar" is not clicked. The
    // month title follows the edit; the report title and the days follow the calendar.
    Child<QLineEdit>("Ano")->setText("2000");
    Child<QRadioButton>("RadioGroup1Item1")->setChecked(true);
    Click("SpeedButton2"); // "Imprimir"

    ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    ASSERT_TRUE(form_->Preview()->isVisible());
    const CalendarPageContent& page = form_->Preview()->Content();
    EXPECT_EQ(page.report, CalendarReport::TCa);
    EXPECT_EQ(page.monthTitle, QString::fromUtf8("Janeiro/2000"));
    EXPECT_EQ(page.reportTitle, QString::fromUtf8("Zezoruv Ozudede - Calendário de 1/2001"));
    EXPECT_EQ(page.days[0], ""); // January 2001 starts on a Monday
    // Column 0 is Sunday, so the 1st falls in cell 1. Had the grid followed the edit, this cell
    // would be empty, as 1 January 2000 was a Saturday.
    EXPECT_EQ(page.days[1], "1");
    EXPECT_EQ(page.picture.size(), QSize(16, 8));
    EXPECT_FALSE(page.titleFont.isEmpty());
}

TEST_F(CalendarFormsTests, AfterLimparZoomShowsTheNoPictureFormAndImprimirStops)
{
    form_->SelectPicture(kPicture);
    Click("SpeedButton7"); // "Zoom"
    ASSERT_TRUE(form_->Form5()->isVisible());
    EXPECT_EQ(form_->Form5()->Image1()->size(), QSize(16, 8));
    // Closed here so that the later check that the zoom form is hidden says something about the
    // second "Zoom" click.
    form_->Form5()->reject();

    Click("SpeedButton6"); // "Limpar"
    EXPECT_TRUE(form_->PictureFile().isEmpty());
    EXPECT_FALSE(Child<QLabel>("Image1")->pixmap().isNull()) << "CLEAR.ICO is shown";

    Click("SpeedButton7");
    EXPECT_TRUE(form_->Semimagem()->isVisible());
    EXPECT_FALSE(form_->Form5()->isVisible());
    form_->Semimagem()->findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_FALSE(form_->Semimagem()->isVisible());

    Click("SpeedButton2");
    // One error in all: "Imprimir" without a picture gives it, and none of the earlier steps may
    // have added one.
    EXPECT_EQ(errors_.size(), 1);
    EXPECT_FALSE(form_->Preview()->isVisible());
}

TEST_F(CalendarFormsTests, UnsupportedPictureTypesAreReported)
{
    // The test creates neither file, so the messages have to come from the name's ending. The
    // upper-case ending shows that case is ignored: ".EMF" is reported as ".emf".
    for (const char* name : { "/tmp/picture.EMF", "/tmp/picture.gif" })
        form_->SelectPicture(name);
    ASSERT_EQ(errors_.size(), 2);
    EXPECT_TRUE(errors_[0].contains(QString::fromUtf8("não suportado")));
    EXPECT_TRUE(errors_[0].contains(".emf"));
    EXPECT_TRUE(errors_[1].contains("desconhecido"));
}

// The picture dialog offers Windows metafiles; a chosen one shows in the
// picture box and the zoom form, and a broken one gives a message.
TEST_F(CalendarFormsTests, AWindowsMetafileIsOfferedAndShown)
{
    // The caller owns the dialog here and frees it without ever showing it.
    std::unique_ptr<QFileDialog> dialog(form_->MakePictureDialog());
    EXPECT_TRUE(dialog->nameFilters().contains("Windows Metafile (*.wmf)"))
        << dialog->nameFilters().join("|").toStdString();
    // Qt starts with the first filter unless another is selected, so metafiles must be in that one
    // as well as in their own.
    EXPECT_TRUE(dialog->nameFilters().front().contains("*.wmf"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("metade.wmf");
    wmftest::WriteFile(path.toStdString(), wmftest::BlueAndRedHalvesWmf());
    form_->SelectPicture(path);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
    const QImage shown = Child<QLabel>("Image1")->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // The points lie at three quarters and one quarter of the width, whatever size the box gives
    // the picture: 75 and 25 for a width of 100. Both stay clear of the middle, where scaling
    // could mix the two colours.
    EXPECT_EQ(QColor(shown.pixel(shown.width() * 3 / 4, shown.height() / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 4, shown.height() / 2)), QColor(Qt::blue));
    Click("SpeedButton7");
    EXPECT_TRUE(form_->Form5()->isVisible());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();

    const QString broken = dir.filePath("quebrado.wmf");
    // Six bytes are too few to hold a drawing. No error was collected before this point, so the
    // single one expected below belongs to this file.
    wmftest::WriteFile(broken.toStdString(), { 0xD7, 0xCD, 0xC6, 0x9A, 0, 0 });
    form_->SelectPicture(broken);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains("WMF")) << errors_[0].toStdString();
}

TEST_F(CalendarFormsTests, PrintingWithoutPrinterWritesAPdfAndSaysWhere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The PDF goes to the temporary folder, which is removed with its contents when dir goes out
    // of scope.
    form_->Preview()->pdfFolder = dir.path();
    form_->SelectPicture(kPicture);
    Click("SpeedButton2");
    ASSERT_TRUE(form_->Preview()->isVisible());

    form_->Preview()->findChild<QPushButton*>("Imprimir")->click();

    // The name is made of the calendar's year and the month in two digits: 2001 and 1 give
    // "2001-01".
    const QString path = dir.filePath("Calendario-2001-01.pdf");
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(path));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // The folder does not exist, so the file cannot be written. PrintPage must return false and
    // still give a message, but not the one that says the PDF was saved.
    form_->Preview()->pdfFolder = dir.filePath("missing/folder");
    EXPECT_FALSE(form_->Preview()->PrintPage());
    EXPECT_EQ(messages_.size(), 2);
    EXPECT_FALSE(messages_[1].contains("gravado em PDF"));
}

TEST_F(CalendarFormsTests, AboutBoxShowsAndClosesWithOk)
{
    // The click has to return while the box is still open, or the checks below would never be
    // reached.
    Click("SpeedButton4"); // "Sobre"
    TForm3* about = form_->Form3();
    ASSERT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QString::fromUtf8("Sobre o Zezoruv Ozudede"));
    EXPECT_NE(about->findChild<QLabel*>("Label4"), nullptr);
    about->findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_FALSE(about->isVisible());
}

TEST_F(CalendarFormsTests, AboutBoxLinksOpenTheWebPageAndANewMail)
{
    // A stand-in opener that logs its arguments.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("calls.log");
    const QString opener = dir.filePath("opener");
    {
        // The block closes the file before it is used: Linux refuses to run a program that is
        // still open for writing.
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script appends the number of its arguments and the first one, so a line that starts
        // with "1|" proves that the address arrived as a single argument.
        QTextStream(&script) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << log << "'\n";
        // A newly written file is not executable, and the opener could not be started without
        // this.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    SetOpenCommand(opener.toStdString());
    Click("SpeedButton4");
    TForm3* about = form_->Form3();

    ClickAboutLinks(about);
    SetOpenCommand("");

    QFile calls(log);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    // The two openers run side by side, so their lines may come in either order.
    QStringList lines = QString::fromUtf8(calls.readAll()).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    // The web line is listed first, so the comparison relies on the web address sorting before
    // "mailto:".
    EXPECT_EQ(lines, QStringList({ QString("1|%1").arg(kMakerWebAddress), QString("1|mailto:%1").arg(kMakerMailAddress) }));
    EXPECT_TRUE(about->isVisible()) << "the about box stays open";
}

TEST_F(CalendarFormsTests, AboutBoxLinksSaySoWhenNothingOpens)
{
    Click("SpeedButton4");
    TForm3* about = form_->Form3();
    QStringList shown;
    // The function keeps a reference to a local list, so no message may arrive after the test has
    // ended. ClickAboutLinks sees to that by waiting for the openers.
    about->showMessage = [&](const QString& text) { shown << text; };
    const QStringList expected = { QString::fromUtf8("Não foi possível abrir o navegador.\nVisite %1").arg(kMakerWebAddress),
        QString::fromUtf8("Não foi possível abrir o programa de e-mail.\nEscreva para %1").arg(kMakerMailAddress) };

    // No opener at all: said at once.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetOpenCommand(dir.filePath("no-such-opener").toStdString());
    ClickAboutLinks(about);
    // Compared without sorting: each failure is reported during its own click, so the messages
    // come in click order, web first.
    EXPECT_EQ(shown, expected);

    // An opener that starts but finds no browser or mail program (as
    // xdg-open does, with exit status 3): said when it has ended.
    shown.clear();
    const QString opener = dir.filePath("opener");
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        QTextStream(&script) << "#!/bin/sh\nexit 3\n";
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    SetOpenCommand(opener.toStdString());
    ClickAboutLinks(about);
    SetOpenCommand("");
    // These failures are reported as each opener ends, and the two may end in either order, so
    // both lists are sorted before they are compared.
    shown.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(shown, sorted);
    EXPECT_TRUE(about->isVisible());
}

TEST(LumidiaLanguageTests, DatesAndQtsOwnTextsArePortugueseWhateverTheDesktop)
{
    TestApp();
    // A default-constructed QLocale copies the current default, which is what the last line
    // restores.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // an English desktop
    QTranslator* translator = UsePortuguese();
    ASSERT_NE(translator, nullptr) << "Qt's Portuguese translation (qt6-translations-l10n) is not installed";

    EXPECT_EQ(QLocale().dayName(1), QString::fromUtf8("segunda-feira"));
    EXPECT_EQ(QLocale().monthName(3), QString::fromUtf8("março"));
    EXPECT_EQ(QLocale().toString(QDate(2001, 12, 25), QLocale::LongFormat).contains("dezembro"), true);
    // The standard dialogs' buttons and the file dialog's texts.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Cancelar"));
    // translate() returns the source text when it finds no translation, so a different result
    // proves that one is installed without fixing its wording.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Files of type:"), QString("Files of type:"));
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QString("Print"));

    // The translator is taken out and the locale restored so that later tests in the same process
    // do not run in Portuguese.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(before);
}

namespace {

// The picture dialog's file list on an English desktop: a folder's type and
// the modification dates in Portuguese.
TEST_F(CalendarFormsTests, ThePictureDialogsFileListIsPortugueseOnAnEnglishDesktop)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Installed before the dialog is made, so that its texts are already Portuguese when it is
    // built. A null result does not end this test, hence the check before the removal below.
    QTranslator* translator = UsePortuguese();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("fotos"));
    std::unique_ptr<QFileDialog> dialog(form_->MakePictureDialog());
    auto* files = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    // The dialog may still be loading the folder it opened on: wait for the
    // test's own folder (the time limit only stops a hang).
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    // The spy already listens at this point, so the signal for this folder cannot be missed
    // however fast it loads.
    dialog->setDirectory(dir.path());
    dialog->show();
    const auto folderLoaded = [&] {
        // Signals for other folders are skipped, such as the one the dialog opened on. Paths are
        // compared as QDir, so a difference like a trailing slash does not matter.
        for (const QList<QVariant>& signal : loaded)
            if (QDir(signal.value(0).toString()) == QDir(dir.path()))
                return true;
        return false;
    };
    // Nothing is waited for if the folder is already in the list of signals. Otherwise wait() runs
    // the event loop until the next signal, for at most 30 seconds each time.
    while (!folderLoaded())
        ASSERT_TRUE(loaded.wait(30000)) << "the folder was never loaded";
    auto* list = dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(list, nullptr);
    // Taken from the view and not from files: an index is valid only for the model that made it,
    // and the view may show the files through a proxy model.
    const QAbstractItemModel* shown = list->model();
    QModelIndex folder;
    // Rows are counted below the view's root, which is the folder being shown, and the search
    // stops at the first match.
    for (int row = 0; row < shown->rowCount(list->rootIndex()) && !folder.isValid(); ++row) {
        const QModelIndex name = shown->index(row, 0, list->rootIndex());
        if (name.data().toString() == "fotos")
            folder = name;
    }
    ASSERT_TRUE(folder.isValid());
    // In Qt's file system model column 2 holds the type and column 3 the modification date.
    EXPECT_EQ(folder.siblingAtColumn(2).data().toString(), QString::fromUtf8("Pasta"));
    // The expected text is built from the folder's real time with an explicit Brazilian locale, so
    // it does not depend on the default locale under test.
    const QDateTime modified = QFileInfo(dir.filePath("fotos")).lastModified();
    EXPECT_EQ(folder.siblingAtColumn(3).data().toString(),
        QLocale(QLocale::Portuguese, QLocale::Brazil).toString(modified, QLocale::ShortFormat));
    EXPECT_EQ(dialog->testOption(QFileDialog::DontUseNativeDialog), true);
    dialog->hide();
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(before);
}

} // namespace
