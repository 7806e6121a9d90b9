// The calendar's main form.
#pragma once

#include "calendar/page_layout.h"

#include <QDate>
#include <QString>
#include <QWidget>

class QFileDialog;

#include <functional>

class QButtonGroup;
class QCalendarWidget;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumidia {

class CalendarPreview;
class TForm3;
class TForm5;
class TSemimagem;

// "Zezoruv Ozudede": month, year, picture and three fonts are chosen here;
// "Imprimir" fills the chosen page layout and shows its print preview. The
// about, zoom, no-picture and preview forms live as long as this form.
// Controls carry their names as object names. UI thread only.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers.
    void FormShow();
    void ComboBox1Change();
    void SpeedButton1Click(); // "Alterar"
    void SpeedButton2Click(); // "Imprimir"
    void SpeedButton3Click(); // "Selecionar"
    void SpeedButton4Click(); // "Sobre"
    void SpeedButton5Click(); // "Sair"
    void SpeedButton6Click(); // "Limpar"
    void SpeedButton7Click(); // "Zoom"

    // The "Selecionar" dialog (not yet shown): Qt's own file dialog, in
    // Portuguese whatever the desktop's language, its file list included
    // (the type of a folder and the modification dates).
    QFileDialog* MakePictureDialog();

    // What "Selecionar" does once the dialog returned a file: the picture
    // file name becomes path and the picture box loads it.
    void SelectPicture(const QString& path);

    const QString& PictureFile() const { return pictureFile_; }
    int CalendarYear() const;
    int CalendarMonth() const;

    CalendarPreview* Preview() const { return preview_; }
    TForm3* Form3() const { return form3_; }
    TForm5* Form5() const { return form5_; }
    TSemimagem* Semimagem() const { return semimagem_; }

    // Hooks for tests and other environments: today's date (default: the
    // clock), how an error reaches the user (default: a message box) and
    // where "CLEAR.ICO" lies (default: the program's data folder).
    std::function<QDate()> today;
    std::function<void(const QString&)> showError;
    QString clearIconPath;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetCalendar(int year, int month);
    QString YearText() const;

    QComboBox* comboBox1_ = nullptr;
    QLineEdit* ano_ = nullptr;
    QLabel* label4_ = nullptr;
    QCalendarWidget* calendar1_ = nullptr;
    QLabel* image1_ = nullptr;
    QFontComboBox* fontDiaSem_ = nullptr;
    QFontComboBox* fontDiaMes_ = nullptr;
    QFontComboBox* fontNomeMes_ = nullptr;
    QButtonGroup* radioGroup1_ = nullptr;

    TForm3* form3_ = nullptr;
    TForm5* form5_ = nullptr;
    TSemimagem* semimagem_ = nullptr;
    CalendarPreview* preview_ = nullptr;

    QString pictureFile_;
    bool shown_ = false;
};

// The default place of "CLEAR.ICO": <prefix>/share/lumidia beside the
// program's bin folder.
QString DefaultClearIconPath();

} // namespace lumidia
