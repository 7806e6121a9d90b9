/*
 * Shows two modal windows of facts about a score: a list of its pooled texts and a form of its
 * file properties. In both cases a plain function first gathers the strings (TextIndexLines,
 * MakeFileProperties) and the dialog's constructor then only displays them. The strings gathered
 * are still bytes, and they become Qt text in the constructors, where the path is read as UTF-8
 * and the other texts as code page 1252.
 */
#include "notation/dialogs/file_info_dialogs.h"

#include "notation/score/score.h"
#include "notation/model/string_pool.h"
#include "notation/model/text_block.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The text, or the stand-in when it is empty.
std::string FileInfoOr(std::string text, const char* empty)
{
    // `empty` must not be null, since a std::string is built from it.
    return text.empty() ? std::string(empty) : text;
}

} // namespace

// Entries without a usable offset are skipped, so there may be fewer lines than EntryCount. With
// the 5-byte block "ab\0cd", offset 0 gives "ab", offset 3 gives "cd" and offset 5 is skipped.
std::vector<std::string> TextIndexLines(const StringPool& pool)
{
    std::vector<std::string> lines;
    const std::span<const char> block = pool.Block();
    for (std::size_t i = 0; i < pool.EntryCount(); ++i) {
        std::uint16_t offset = 0;
        if (!pool.EntryOffset(i, &offset) || offset >= block.size())
            continue;
        // The text runs to its zero byte, or to the block's end.
        std::size_t end = offset;
        while (end < block.size() && block[end] != '\0')
            ++end;
        // The length is passed explicitly because the last text may have no zero byte.
        const std::string text(block.data() + offset, end - offset);
        lines.push_back(std::to_string(pool.EntryId(i)) + "\t" + std::to_string(pool.EntryUseCount(i)) + "\t" + text);
    }
    return lines;
}

CTextIndexDlg::CTextIndexDlg(const StringPool& pool, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Index of text items"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral(" ID\tCount\tText"), this);
    header->setTextFormat(Qt::PlainText);
    layout->addWidget(header);
    list_ = new QListWidget(this);
    SetControlId(list_, kListId);
    // Rows are ordered as text, not by number: ID 10 comes before ID 2.
    list_->setSortingEnabled(true);
    for (const std::string& line : TextIndexLines(pool))
        list_->addItem(QStringFromCp1252(line));
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

int RunTextIndexDialog(const Score& score, QWidget* parent)
{
    // The constructor copies the lines into the list, so the pool is not read again while the
    // dialog runs.
    CTextIndexDlg dialog(score.Texts().Pool(), parent);
    RunModal(dialog);
    return 0;
}

FileProperties MakeFileProperties(const Score& score, const std::string& path)
{
    FileProperties p;
    p.file = FileInfoOr(path, "<None>");
    p.copyright = FileInfoOr(score.TextBlockText(kTextBlockCopyright, 0), "<No copyright information>");
    p.format = std::to_string(score.FileVersion());
    std::uint16_t version[4] {};
    score.SavedByVersion(version);
    // Read as signed, so 0 and values from 32768 up (65535 becomes -1) count as no version. The
    // array starts zeroed, which gives the same result if nothing is filled in.
    if (static_cast<std::int16_t>(version[0]) <= 0) {
        p.created = "<No version information>";
    } else {
        char text[64];
        // At most 30 characters: 7 for the prefix, four numbers of up to 5 digits and 3 dots.
        std::snprintf(text, sizeof text, "SCORIX %d.%d.%d.%d", version[0], version[1], version[2], version[3]);
        p.created = text;
    }
    p.title = FileInfoOr(score.TextBlockText(kTextBlockTitle, 0), "<Untitled>");
    p.composer = FileInfoOr(score.TextBlockText(kTextBlockCredit, 0), "<Uncredited>");
    p.reference = FileInfoOr(score.TextBlockText(kTextBlockIndex, 0), "<None>");
    return p;
}

CFilePropertiesDlg::CFilePropertiesDlg(const FileProperties& properties, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Properties"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const std::array<const char*, 7> labels { "File:", "Copyright:", "File format:", "Created:", "Title:",
        "Composer:", "Ref:" };
    // Same order as the labels and kTextIds; one index pairs all three below.
    const std::array<QString, 7> values { QString::fromStdString(properties.file),
        QStringFromCp1252(properties.copyright), QStringFromCp1252(properties.format),
        QStringFromCp1252(properties.created), QStringFromCp1252(properties.title),
        QStringFromCp1252(properties.composer), QStringFromCp1252(properties.reference) };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto* value = new QLabel(values[i], this);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetControlId(value, kTextIds[i]);
        texts_[i] = value;
        form->addRow(QString::fromLatin1(labels[i]), value);
    }
    layout->addLayout(form);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    SetControlId(close, 1);
    close->setDefault(true);
    // Connected directly, as the button box's own accepted signal is not used here.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(close, QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
}

// Finds the label by its position in kTextIds, which the constructor also used to fill texts_. An
// unknown id gives an empty string.
QString CFilePropertiesDlg::Text(int controlId) const
{
    for (std::size_t i = 0; i < kTextIds.size(); ++i)
        if (kTextIds[i] == controlId)
            return texts_[i]->text();
    return {};
}
