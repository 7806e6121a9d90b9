/*
 * Runs the main window, where month, year, fonts, picture and page model are chosen and then
 * gathered into a CalendarPageContent for the preview. The page shown by the calendar widget holds
 * the year and month in force; the year box is plain text until SpeedButton1Click parses it.
 * pictureFile_ links choosing, clearing, zooming and printing: the later steps get the path, not
 * the image on display. The constructor builds the controls before the other forms, and the first
 * show event fills in the starting month.
 */
#include "calendar/tela_principal.h"

#include "calendar/calendar_grid.h"
#include "calendar/calendar_painter.h"
#include "calendar/calendar_preview.h"
#include "calendar/gradient_box.h"
#include "calendar/picture_loader.h"
#include "calendar/semimg.h"
#include "calendar/tela_sobre.h"
#include "calendar/zoomimg.h"
#include "platform/shell/shell.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QFontComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCharFormat>

namespace lumidia {

namespace {

QLabel* Caption(QWidget* parent, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

QPushButton* Button(
    QWidget* parent, const char* name, const QString& text, QRect geometry, const char* glyph = nullptr)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFlat(false);
    if (glyph != nullptr)
        button->setIcon(QIcon(QString(":/lumidia/") + glyph));
    return button;
}

// Takes up 42 pixels from top; the callers step by 50, so the last chooser, at 290, ends at 332 in
// a form 345 high.
QFontComboBox* FontChooser(QWidget* parent, const char* name, const QString& caption, int top)
{
    Caption(parent, caption, QRect(8, top, 337, 16));
    Caption(parent, QString::fromUtf8("Fonte: "), QRect(8, top + 20, 44, 20));
    auto* fonts = new QFontComboBox(parent);
    fonts->setObjectName(name);
    fonts->setFontFilters(QFontComboBox::AllFonts);
    fonts->setEditable(false);
    fonts->setGeometry(52, top + 18, 293, 24);
    fonts->setCurrentFont(QFont("Times New Roman"));
    return fonts;
}

} // namespace

// Starts from the program's folder, not the working directory. lexically_normal removes the ".."
// by text alone, without asking the file system: a program in /opt/app/bin gets
// /opt/app/share/lumidia/CLEAR.ICO.
QString DefaultClearIconPath()
{
    const std::filesystem::path path = ProgramFolder() / ".." / "share" / "lumidia" / "CLEAR.ICO";
    return QString::fromStdString(path.lexically_normal().string());
}

TForm1::TForm1(QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8("Zezoruv Ozudede"));
    setWindowIcon(ProgramIcon());
    setFixedSize(521, 345);
    // The form was laid out for an 8-point dialog font (11 pixels).
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    // FormShow calls this at the first show, not here, so a replacement set after construction
    // still counts.
    today = [] { return QDate::currentDate(); };
    showError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
    clearIconPath = DefaultClearIconPath();
    BuildControls();

    // Made once and reused at each click. As children of the form, these windows are deleted with
    // it.
    form3_ = new TForm3(this);
    form5_ = new TForm5(this);
    semimagem_ = new TSemimagem(this);
    preview_ = new CalendarPreview(this);
}

TForm1::~TForm1() = default;

// Places the controls by fixed coordinates inside the 521 x 345 form. Their order of creation is
// also the order in which Tab visits them by default.
void TForm1::BuildControls()
{
    Caption(this, QString::fromUtf8("Mês:"), QRect(8, 8, 30, 20));
    comboBox1_ = new QComboBox(this);
    comboBox1_->setObjectName("ComboBox1");
    for (const char* month : kMonthNames)
        comboBox1_->addItem(QString::fromUtf8(month));
    comboBox1_->setGeometry(40, 6, 112, 24);
    // activated comes from the user's choice, not from setCurrentIndex, so FormShow can set the
    // month without running the handler.
    connect(comboBox1_, &QComboBox::activated, this, [this] { ComboBox1Change(); });

    Caption(this, QString::fromUtf8("Ano:"), QRect(162, 8, 30, 20));
    ano_ = new QLineEdit(QString::fromUtf8("2001"), this);
    ano_->setObjectName("Ano");
    ano_->setMaxLength(4);
    ano_->setGeometry(194, 6, 52, 24);
    QPushButton* alterar = Button(this, "SpeedButton1", QString::fromUtf8("Alterar"), QRect(252, 5, 93, 26));
    connect(alterar, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    Caption(this, QString::fromUtf8("Mês: "), QRect(8, 36, 40, 24));
    label4_ = new QLabel(this);
    label4_->setObjectName("Label4");
    QFont verdana("Verdana");
    verdana.setPointSize(16);
    verdana.setBold(true);
    label4_->setFont(verdana);
    label4_->setGeometry(48, 34, 297, 28);

    calendar1_ = new QCalendarWidget(this);
    calendar1_->setObjectName("Calendar1");
    calendar1_->setFirstDayOfWeek(Qt::Sunday);
    calendar1_->setNavigationBarVisible(false);
    calendar1_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar1_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // The calendar widget moves dates outside this range to its nearest end, so the range has to
    // cover every year that ParseYear lets through.
    calendar1_->setDateRange(QDate(kMinYear, 1, 1), QDate(kMaxYear, 12, 31));
    calendar1_->setGeometry(8, 64, 337, 120);
    QFont gridFont = calendar1_->font();
    gridFont.setPixelSize(9);
    calendar1_->setFont(gridFont);

    fontDiaSem_ = FontChooser(this, "FontDiaSem", QString::fromUtf8("Dias da semana (Domingo, etc...)"), 190);
    fontDiaMes_ = FontChooser(this, "FontDiaMes", QString::fromUtf8("Dias do mês (1, 2, 3, etc...)"), 240);
    fontNomeMes_ = FontChooser(
        this, "FontNomeMes", QString::fromUtf8("Nome do mês (Janeiro, Fevereiro, etc...)"), 290);

    Caption(this, QString::fromUtf8("Foto/Imagem do calendário"), QRect(356, 4, 165, 16));
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(360, 22, 150, 150);
    image1_ = new QLabel(bevel);
    image1_->setObjectName("Image1");
    image1_->setScaledContents(true); // stretched
    image1_->setGeometry(1, 1, 148, 148);

    QPushButton* select
        = Button(this, "SpeedButton3", QString::fromUtf8("Selecionar"), QRect(356, 176, 78, 26), "open.png");
    QPushButton* zoom = Button(this, "SpeedButton7", QString::fromUtf8("Zoom"), QRect(437, 176, 78, 26));
    QPushButton* clear = Button(this, "SpeedButton6", QString::fromUtf8("Limpar"), QRect(356, 204, 78, 26));
    QPushButton* about = Button(this, "SpeedButton4", QString::fromUtf8("Sobre"), QRect(437, 204, 78, 26));
    connect(select, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(zoom, &QPushButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(clear, &QPushButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(about, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });

    auto* group = new QGroupBox(QString::fromUtf8("Modelo de Calendário"), this);
    group->setObjectName("RadioGroup1");
    group->setGeometry(356, 232, 161, 74);
    radioGroup1_ = new QButtonGroup(this);
    const char* const items[] = { "Foto pequena c/ espaço no dia", "Foto grande s/ espaço no dia" };
    for (int i = 0; i < 2; ++i) {
        // The item's text is a wrapping label beside the button, so it fits the narrow group.
        auto* button = new QRadioButton(group);
        button->setObjectName(QString("RadioGroup1Item%1").arg(i));
        button->setAccessibleName(QString::fromUtf8(items[i]));
        button->setGeometry(6, 18 + 27 * i, 18, 24);
        auto* text = new QLabel(QString::fromUtf8(items[i]), group);
        text->setWordWrap(true);
        text->setGeometry(24, 18 + 27 * i, 134, 26);
        text->setBuddy(button);
        // A buddy link does not make a label react to clicks; eventFilter does that.
        text->installEventFilter(this);
        // The id matches the item's CalendarReport value; SpeedButton2Click reads it back through
        // checkedId().
        radioGroup1_->addButton(button, i);
    }
    // With one item checked from the start, checkedId() has an id to return instead of -1.
    radioGroup1_->button(0)->setChecked(true);

    QPushButton* print
        = Button(this, "SpeedButton2", QString::fromUtf8("Imprimir"), QRect(356, 312, 78, 28), "print.png");
    QPushButton* quit
        = Button(this, "SpeedButton5", QString::fromUtf8("Sair"), QRect(437, 312, 78, 28), "exit.png");
    connect(print, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(quit, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A click on an item's text chooses the item.
    auto* label = qobject_cast<QLabel*>(watched);
    if (label != nullptr && event->type() == QEvent::MouseButtonRelease) {
        // The buddy tells which button belongs to the text. Returning true ends the event here.
        if (auto* button = qobject_cast<QAbstractButton*>(label->buddy())) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again when the form is hidden and shown; without the flag the user's month
    // would go back to today's. It is set before the call so that a show event arriving inside
    // FormShow does not run it twice.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

int TForm1::CalendarYear() const
{
    return calendar1_->yearShown();
}

int TForm1::CalendarMonth() const
{
    return calendar1_->monthShown();
}

QString TForm1::YearText() const
{
    return ano_->text();
}

void TForm1::SetCalendar(int year, int month)
{
    // The day stays, shortened to the month's last day where needed.
    const int day = std::min(calendar1_->selectedDate().isValid() ? calendar1_->selectedDate().day() : 1,
        DaysInMonth(year, month));
    // Going from 31 January to February 2001 gives min(31, 28) = 28; with no valid selection the
    // day is 1. A day of 0 would make the QDate invalid, hence the lower limit.
    calendar1_->setSelectedDate(QDate(year, month, std::max(day, 1)));
    // CalendarYear and CalendarMonth read the page, not the selected day, so the page is set as
    // well.
    calendar1_->setCurrentPage(year, month);
}

// Puts the calendar on today's month, then applies the year box as a click on SpeedButton1 would.
// The combo box must be set before that step, because the title takes the month from its text. The
// year in force afterwards is the one in the box.
void TForm1::FormShow()
{
    const QDate now = today();
    SetCalendar(now.year(), now.month());
    comboBox1_->setCurrentIndex(now.month() - 1);
    SpeedButton1Click();
}

void TForm1::ComboBox1Change()
{
    // The items stand in month order, so index 0 becomes month 1, and month - 1 finds the name
    // again.
    const int month = comboBox1_->currentIndex() + 1;
    SetCalendar(CalendarYear(), month);
    label4_->setText(QString::fromUtf8(kMonthNames[static_cast<size_t>(month - 1)]) + "/" + YearText());
}

void TForm1::SpeedButton1Click()
{
    const auto year = ParseYear(YearText().toStdString());
    // An invalid year returns before anything changes: calendar and title keep their last state
    // and the typed text stays for correction.
    if (!year) {
        showError(QString::fromUtf8("'%1' não é um ano válido.").arg(YearText()));
        return;
    }
    SetCalendar(*year, CalendarMonth());
    label4_->setText(comboBox1_->currentText() + "/" + YearText());
}

// Collects the page's content and hands it to the preview, which is not opened unless the picture
// loads. With no picture chosen, the empty name makes LoadPicture fail with its own message. The
// picture is decoded again from its file, so a change on disk since it was chosen shows on the
// page.
void TForm1::SpeedButton2Click()
{
    CalendarPageContent content;
    content.report = radioGroup1_->checkedId() == 0 ? CalendarReport::TCal : CalendarReport::TCa;
    content.monthTitle = QString::fromStdString(
        MonthTitle(comboBox1_->currentText().toStdString(), YearText().toStdString()));
    content.titleFont = fontNomeMes_->currentFont().family();
    content.weekdayFont = fontDiaSem_->currentFont().family();
    content.dayFont = fontDiaMes_->currentFont().family();
    QString error;
    if (!LoadPicture(pictureFile_, content.picture, error)) {
        showError(error);
        return;
    }
    content.year = CalendarYear();
    content.month = CalendarMonth();
    const auto days = DayLabelTexts(content.year, content.month);
    for (size_t n = 0; n < days.size(); ++n)
        content.days[n] = QString::fromStdString(days[n]);
    content.reportTitle = QString::fromStdString(ReportTitle(content.month, content.year));
    preview_->ShowPage(content);
}

namespace {

// The file list of the picture dialog as the program's language shows it:
// Qt's file model takes its dates from the desktop's locale and names a
// folder's type with a text Qt's Portuguese translation lacks.
class PortugueseFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Replaces the displayed text in two columns and leaves other roles and columns to the file
    // model. The index is mapped first, because isDir and lastModified expect the source model's
    // own indexes. If the source is some other model, the cast gives null and the text passes
    // through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid()) {
            const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
            const QModelIndex source = mapToSource(index);
            if (files != nullptr && index.column() == kTypeColumn && files->isDir(source))
                return QString::fromUtf8("Pasta");
            if (files != nullptr && index.column() == kDateColumn)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Column positions follow QFileSystemModel's order of name, size, type and date.
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;
};

} // namespace

// The caller deletes the dialog after use; the form as its parent is the fallback.
QFileDialog* TForm1::MakePictureDialog()
{
    auto* dialog = new QFileDialog(this, QString::fromUtf8("Zezoruv Ozudede - Selecionar imagem"));
    dialog->setObjectName("SelImg");
    // The desktop's own dialog would speak the desktop's language.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(PictureFilter());
    // This also depends on the non-native dialog, as a native one ignores the proxy. The dialog
    // makes its file model the proxy's source, which is what data() casts, and as the parent it
    // deletes the proxy.
    dialog->setProxyModel(new PortugueseFileList(dialog));
    return dialog;
}

void TForm1::SpeedButton3Click()
{
    QFileDialog* dialog = MakePictureDialog();
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    const QString path = chosen ? dialog->selectedFiles().first() : QString();
    // Without this, each use would leave another dialog under the form until the form itself goes.
    delete dialog;
    if (chosen)
        SelectPicture(path);
}

void TForm1::SelectPicture(const QString& path)
{
    // Zoom and printing get this path, not the image decoded below, which serves the small frame.
    pictureFile_ = path;
    QImage image;
    QString error;
    if (!LoadPicture(path, image, error)) {
        showError(error);
        return;
    }
    image1_->setPixmap(QPixmap::fromImage(image));
}

void TForm1::SpeedButton4Click()
{
    form3_->open();
}

void TForm1::SpeedButton5Click()
{
    // By Qt's default, closing the last main window ends the event loop, and main returns.
    close();
}

void TForm1::SpeedButton6Click()
{
    QImage clear;
    // A missing or unreadable icon leaves the image null, and the frame is then emptied instead.
    QImageReader(clearIconPath, "ico").read(&clear);
    if (clear.isNull())
        image1_->clear();
    else
        image1_->setPixmap(QPixmap::fromImage(clear));
    // Zoom and printing go by this name: once it is empty, zoom opens the no-picture message and
    // printing reports that none is loaded.
    pictureFile_.clear();
}

void TForm1::SpeedButton7Click()
{
    // Decided by the name, not by what the frame shows, since after a clear the frame may hold the
    // CLEAR.ICO picture.
    if (pictureFile_.isEmpty())
        semimagem_->open();
    else
        form5_->ShowPicture(pictureFile_);
}

} // namespace lumidia
