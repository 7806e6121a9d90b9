/*
 * Shows a document's tags and figures, and changes the document only on OK. The constructor fills
 * the widgets and starts a timer whose Refresh keeps the figures current while playback runs;
 * accept collects the fields into a new ID3v1 tag. Tag text is held as Windows-1252 bytes in the
 * document and as Unicode in the widgets, so it is converted on the way in and out.
 */
#include "mpegedit/app/tag_dialog.h"

#include "mpegedit/app/control_id.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/id3v1_tag.h"
#include "platform/core/cp1252.h"
#include "platform/ui/text_fields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cctype>
#include <vector>

namespace vantrim {

namespace {

QString FromCp1252(const std::string& text)
{
    return QString::fromStdString(Cp1252ToUtf8(text));
}

// The limit counts bytes after the conversion. Windows-1252 uses one byte for a character, so the
// cut never splits one.
std::string ToCp1252(const QString& text, size_t limit)
{
    std::string bytes = Utf8ToCp1252(text.toStdString());
    if (bytes.size() > limit)
        bytes.resize(limit);
    return bytes;
}

} // namespace

// Both callbacks are called before the constructor returns, through Refresh, so they must not be
// empty. The document is kept by reference and must outlive the dialog.
TagDialog::TagDialog(mpegedit::AudioDocument& document, std::function<int32_t()> position,
    std::function<bool()> playing, QWidget* parent)
    : QDialog(parent)
    , document_(document)
    , position_(std::move(position))
    , playing_(std::move(playing))
{
    setWindowTitle("Tag ID3 & File information");
    auto* grid = new QGridLayout(this);
    const char* names[5] = { "Title", "Artist", "Album", "Year", "Comment" };
    const int ids[5] = { 410, 411, 412, 413, 414 };
    // The field widths of an ID3v1 tag, in the order of `names`; accept applies the same limits
    // again to the converted bytes.
    const int limits[5] = { 30, 30, 30, 4, 30 };
    useV1_ = new QCheckBox("Use ID3v1", this);
    SetControlId(useV1_, 416);
    grid->addWidget(useV1_, 0, 0, 1, 2);
    for (int i = 0; i < 5; ++i) {
        fields_[i] = new QLineEdit(this);
        SetControlId(fields_[i], ids[i]);
        fields_[i]->setMaxLength(limits[i]);
        grid->addWidget(new QLabel(names[i], this), i + 1, 0);
        grid->addWidget(fields_[i], i + 1, 1);
    }
    genre_ = new QLabel(this);
    SetControlId(genre_, 415);
    grid->addWidget(genre_, 6, 0, 1, 2);

    useV2_ = new QCheckBox("Use ID3v2", this);
    SetControlId(useV2_, 417);
    auto* v2 = new SafePlainTextEdit(this);
    SetControlId(v2, 418);
    v2->setReadOnly(true);
    grid->addWidget(useV2_, 7, 0, 1, 2);
    grid->addWidget(v2, 8, 0, 1, 2);
    grid->addWidget(
        new QLabel(
            "Note: The ID3v2 cannot be modified. But a found ID3v2 can be saved to the new file.", this),
        9, 0, 1, 2);

    info_ = new QLabel(this);
    SetControlId(info_, 420);
    grid->addWidget(info_, 0, 2, 9, 1);
    auto* ok = new QPushButton("OK", this);
    SetControlId(ok, 408);
    auto* cancel = new QPushButton("Cancel", this);
    SetControlId(cancel, 409);
    grid->addWidget(ok, 10, 0);
    grid->addWidget(cancel, 10, 1);
    connect(ok, &QPushButton::clicked, this, &TagDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TagDialog::reject);

    if (document_.Id3v2Found()) {
        useV2_->setChecked(document_.UseId3v2());
        v2->setPlainText(Id3v2Text(document_));
    }
    // Without an ID3v2 tag there is nothing to keep, so a tick is taken back at once. setChecked
    // does not emit clicked, so the handler is not entered again.
    connect(useV2_, &QCheckBox::clicked, this, [this] {
        if (!document_.Id3v2Found())
            useV2_->setChecked(false);
    });
    mpegedit::Id3v1Tag tag;
    // When no tag can be parsed, the fields stay empty, the box stays unticked and genreByte_
    // keeps its initial 255.
    if (tag.Parse(document_.Id3v1())) {
        useV1_->setChecked(document_.UseId3v1());
        const std::string* texts[5] = { &tag.title, &tag.artist, &tag.album, &tag.year, &tag.comment };
        for (int i = 0; i < 5; ++i)
            fields_[i]->setText(FromCp1252(*texts[i]));
        genreByte_ = tag.genre;
        genre_->setText(QString::asprintf(" Genre index: %d", tag.genre));
    }

    timer_ = new QTimer(this);
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, &TagDialog::Refresh);
    timer_->start();
    // Fills in the figures without waiting for the first 200 ms. If nothing is playing, this call
    // also stops the timer just started, and nothing in the dialog starts it again.
    Refresh();
}

// Takes everything before the first frame as the tag. The heading gives that full size even when
// the text is cut: with 200000 bytes, 65536 are shown.
QString TagDialog::Id3v2Text(const mpegedit::AudioDocument& document)
{
    constexpr int32_t kShown = 65536;
    const int32_t size = document.FirstFrame();
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min(size, kShown)));
    // Shrinks the buffer to the bytes actually read, so a short read adds no trailing zeros to the
    // text.
    bytes.resize(document.ReadSource(0, bytes));
    std::string text(bytes.begin(), bytes.end());
    // Zero bytes become '.', while tabs and line ends stay. The casts are needed because the
    // character tests are undefined for negative char values.
    for (char& c : text)
        if (std::iscntrl(static_cast<unsigned char>(c)) && !std::isspace(static_cast<unsigned char>(c)))
            c = '.';
    return QString::asprintf("ID3v2 size: %d bytes \r\n\r\n", size) + FromCp1252(text);
}

QString TagDialog::InfoText(const mpegedit::AudioDocument& document, int32_t position)
{
    // The header's bit rate is in kbit/s already; the average is in bit/s and is divided by 1000.
    return QString::asprintf(
        "Total size:\r\n     %d bytes\r\nFirst frame at:\r\n     %d bytes\r\nCurrent "
        "position:\r\n     %d bytes\r\nSize of current frame:\r\n     %d bytes\r\nCurrent "
        "bitrate:\r\n     %d kBit/sec\r\nAverage bitrate:\r\n     %3.2f kBit/sec\r\n",
        static_cast<int>(document.FileLength()), document.FirstFrame(), position,
        document.Header().frameLength, document.Header().bitrate, document.AverageBitrate() / 1000.0)
        .replace("\r\n", "\n");
}

// The text is set before the playing test, so the tick that finds playback ended still shows the
// final position.
void TagDialog::Refresh()
{
    info_->setText(InfoText(document_, position_()));
    if (!playing_())
        timer_->stop();
}

// The ID3v1 tag is rebuilt and stored even when its box is unticked; the flag is passed on
// separately.
void TagDialog::accept()
{
    document_.SetUseId3v2(useV2_->isChecked());
    document_.SetUseId3v1(useV1_->isChecked());
    mpegedit::Id3v1Tag tag;
    tag.title = ToCp1252(fields_[0]->text(), 30);
    tag.artist = ToCp1252(fields_[1]->text(), 30);
    tag.album = ToCp1252(fields_[2]->text(), 30);
    tag.year = ToCp1252(fields_[3]->text(), 4);
    tag.comment = ToCp1252(fields_[4]->text(), 30);
    tag.genre = genreByte_ == 0 ? 255 : genreByte_;
    document_.SetId3v1(tag.Build());
    QDialog::accept();
}

} // namespace vantrim
