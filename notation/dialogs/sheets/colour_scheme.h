// The colour configuration dialog and its two controls.
//
// ColourSchemeList: one row per screen element, a swatch of its colour and
// its name; several rows can be selected. ColourPalette: a button showing a
// grid of colour cells; clicking a cell gives that colour to every selected
// row of the linked list. A double click on a row lets the user choose its
// colour in the colour dialog. CColourSchemeDlg ("Colour configuration")
// puts them together with "&Restore Defaults".
//
// Every colour device of this system shows any colour, so "nearest colour"
// mapping leaves the values as they are (the flags are kept so a caller can
// see it happened). User-interface thread only.
#pragma once

#include "notation/render/colour_ref.h"
#include "notation/render/render_services.h"

#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using ColourArray = std::vector<ColourRef>;

// Shortens a text to a width: unchanged when it fits with `spare` to spare;
// otherwise the longest prefix (at least one character) that fits together
// with "..." followed by "...". `shortened` tells which happened.
std::string AbbreviateToWidth(const std::function<int(std::string_view)>& measure, const std::string& text,
    int width, int spare, bool* shortened = nullptr);

class QPainter;

class ColourSchemeList : public QListWidget {
public:
    static constexpr int kControlId = 1269;
    // Asks the user for a colour (the colour dialog); none on Cancel.
    using Chooser = std::function<std::optional<COLORREF>()>;

    explicit ColourSchemeList(QWidget* parent = nullptr);

    void InitColumns();
    void AddRow(const std::string& name, const ColourRef& colour);
    // The row's colour; the default colour for a row that does not exist.
    ColourRef RowColour(int row) const;
    ColourArray AllColours() const;
    void SetRowColour(int row, COLORREF value, int kind);
    void MapToNearest();
    // Gives every selected row the colour; a colour still to be chosen
    // ("other") is chosen first, and nothing changes when the user cancels.
    // True when a row was selected and took the colour.
    bool SetSelectedColour(const ColourRef& colour);
    // The double click: the row at `pos` (viewport coordinates) gets a colour
    // chosen in the colour dialog. True when one was chosen.
    bool EditRowAt(QPoint pos);

    void SetUseNearest(bool on) { useNearest_ = on; }
    bool Mapped() const { return mapped_; }
    // Replaces the colour dialog (tests, or a caller with its own).
    Chooser chooser;

    // Image lists a row may draw from (none by default): the state images,
    // drawn transparent at the row's top-left, and the small 16 x 16 images,
    // drawn in the icon place after the state image (blended with the
    // highlight colour when the row is selected, with the window colour when
    // it is marked cut).
    void SetStateImageList(std::vector<QImage> images) { stateImages_ = std::move(images); }
    void SetSmallImageList(std::vector<QImage> images) { smallImages_ = std::move(images); }
    // The row's state image (1-based as in a list control's state bits; 0 none).
    void SetRowStateImage(int row, int image);
    // The row's small image (0-based; -1 none) and its cut mark.
    void SetRowImage(int row, int image, bool cut = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawRowImages(QPainter& painter, int row, const QRect& bounds, bool selected) const;

    std::vector<QImage> stateImages_;
    std::vector<QImage> smallImages_;
    ColourArray colours_;
    int rowCount_ = 0;
    bool useNearest_ = false;
    bool mapped_ = false;
};

class ColourPalette : public QPushButton {
public:
    static constexpr int kControlId = 1271;

    explicit ColourPalette(const ColourArray& palette, QWidget* parent = nullptr);
    // Links the list and computes the grid from the present size.
    void Layout(ColourSchemeList* target);
    QRect CellRect(int column, int row) const;
    // The entry whose cell contains the point (client coordinates); -1 when none.
    int HitTest(QPoint pos) const;
    // A click at the point: the hit entry goes to the selected rows of the list.
    int OnClick(QPoint pos);
    void MapToNearest() { mapped_ = true; }
    void SetUseNearest(bool on) { useNearest_ = on; }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    QSize CellSize() const { return cell_; }
    QPoint Origin() const { return origin_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ColourArray palette_;
    ColourSchemeList* target_ = nullptr;
    int margin_ = 4;
    int inset_ = 3;
    int columns_ = 0;
    int rows_ = 1;
    QSize cell_;
    QPoint origin_;
    QSize grid_;
    bool useNearest_ = false;
    bool mapped_ = false;
    int pressed_ = -1;
};

class CColourSchemeDlg : public QDialog {
public:
    static constexpr int kRestoreDefaults = 1272;

    // Names and colours in the same order (missing colours become the
    // automatic window-text colour); `defaults` are what "&Restore Defaults"
    // puts back, in the names' order.
    CColourSchemeDlg(const std::vector<std::string>& names, const ColourArray& colours, const ColourArray& palette,
        const ColourArray& defaults, QWidget* parent = nullptr);
    void RestoreDefaults();
    void accept() override;
    // The colours after OK, one per name; the ones handed in before.
    const ColourArray& Colours() const { return colours_; }
    ColourSchemeList* List() const { return list_; }
    ColourPalette* PaletteButton() const { return palette_; }

private:
    ColourArray colours_;
    ColourArray defaults_;
    ColourSchemeList* list_ = nullptr;
    ColourPalette* palette_ = nullptr;
};

// Runs the dialog on the data of the colour scheme command; on OK the
// edited colours go to *data.colours and the result is true.
bool RunColourSchemeDialog(QWidget* parent, ColourSchemeDialogData& data);
