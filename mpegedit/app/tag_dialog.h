// The "Tag ID3 & File information" dialog: the ID3v1 fields (editable), the
// ID3v2 tag (shown, kept or dropped) and the file's figures.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace mpegedit {
class AudioDocument;
}

namespace vantrim {

class TagDialog : public QDialog {
    Q_OBJECT
public:
    // `position` gives the current (or played) position, `playing` whether
    // playback runs (the figures refresh every 200 ms only then).
    TagDialog(mpegedit::AudioDocument& document, std::function<int32_t()> position,
        std::function<bool()> playing, QWidget* parent = nullptr);

    // The ID3v2 text: "ID3v2 size: %d bytes \r\n\r\n" and the bytes before
    // the first frame, control characters other than white space as '.'
    // (at most 65536 bytes are shown).
    static QString Id3v2Text(const mpegedit::AudioDocument& document);
    // The figures of label 420.
    static QString InfoText(const mpegedit::AudioDocument& document, int32_t position);

    // OK: the tag flags and the rebuilt ID3v1 tag go to the document.
    void accept() override;

private:
    void Refresh();

    mpegedit::AudioDocument& document_;
    std::function<int32_t()> position_;
    std::function<bool()> playing_;
    QCheckBox* useV1_ = nullptr;
    QCheckBox* useV2_ = nullptr;
    QLineEdit* fields_[5] = {};
    QLabel* genre_ = nullptr;
    QLabel* info_ = nullptr;
    QTimer* timer_ = nullptr;
    uint8_t genreByte_ = 255;
};

} // namespace vantrim
