/*
 * Offers the template files of one folder in a combo box, together with a none entry, and keeps
 * the choice in the profile. The constructor stores the value name and the folder, but the list
 * stays empty until Fill scans the folder, sorts the names and hands over to SelectRemembered.
 * Remember writes the text that SelectRemembered looks up next time, and SelectedPath joins the
 * selected name to the same folder.
 */
#include "notation/dialogs/template_combo_box.h"

#include "notation/model/app_services.h"
#include "platform/profile/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

std::string TemplatesFolder()
{
    AppServices* services = InstalledAppServices();
    return services != nullptr ? services->FolderPath(2) : std::string();
}

bool IsTemplateFile(const std::filesystem::directory_entry& entry)
{
    std::error_code ec;
    if (!entry.is_regular_file(ec))
        return false;
    const std::string ext = entry.path().extension().string();
    // The length test comes first so that the three indexes are valid; ".SXT" passes as well.
    return ext.size() == 4 && ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 's'
        && std::tolower(static_cast<unsigned char>(ext[2])) == 'x'
        && std::tolower(static_cast<unsigned char>(ext[3])) == 't';
}

} // namespace

TemplateComboBox::TemplateComboBox(std::string valueName, QWidget* parent, int controlId, std::string folder)
    : QComboBox(parent)
    , valueName_(std::move(valueName))
    , folder_(folder.empty() ? TemplatesFolder() : std::move(folder))
{
    if (controlId != 0)
        SetControlId(this, controlId);
}

int TemplateComboBox::Fill()
{
    QStringList names;
    std::error_code ec;
    if (!folder_.empty()) {
        // A folder that cannot be opened, or an error on the way, ends the loop, and the names
        // found before it are kept.
        for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
            if (IsTemplateFile(*it))
                names.push_back(QString::fromStdString(it->path().filename().string()));
        }
    }
    // Returning before the none text is added keeps the list empty for a folder without templates.
    if (names.isEmpty())
        return 0;
    names.push_back(QString::fromLatin1(kNoneText));
    // The control sorts its items.
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    addItems(names);
    SelectRemembered();
    return static_cast<int>(names.size());
}

int TemplateComboBox::SelectRemembered()
{
    std::string name = GetProfileString(kSection, valueName_, kNoneText);
    std::error_code ec;
    // The leading blank catches the none text itself, and a name with a slash is refused before
    // the disk is asked.
    if (name.empty() || name.front() == ' ' || name.find('/') != std::string::npos
        || !std::filesystem::is_regular_file(std::filesystem::path(folder_) / name, ec)) {
        name = kNoneText;
    }
    int index = findText(QStringFromCp1252(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The file can exist and still have no row, for instance when it appeared after Fill.
    if (index < 0)
        index = count() > 0 ? 0 : -1;
    setCurrentIndex(index);
    return index;
}

std::string TemplateComboBox::SelectedText() const
{
    if (currentIndex() < 0)
        return kNoneText;
    return Cp1252FromQString(currentText());
}

std::string TemplateComboBox::SelectedPath() const
{
    const std::string text = SelectedText();
    if (text.empty() || text.front() == ' ')
        return {};
    return (std::filesystem::path(folder_) / text).string();
}

void TemplateComboBox::Remember() const
{
    const std::string text = SelectedText();
    Profile* profile = DefaultProfile();
    if (text.empty()) {
        if (profile != nullptr)
            profile->DeleteProfileEntry(kSection, valueName_);
        return;
    }
    WriteProfileString(kSection, valueName_, text);
}
