/*
 * Writes the HTML page of commands in two passes. The first walks the score window's menu, keeping
 * the open popups on a stack, and starts a heading and a table at each top-level popup. The second
 * adds named commands that have keys but were not met in the menu. Both passes take their keys
 * from one map built beforehand and share one set of ids, so a command gets a single row, at its
 * first place.
 */
#include "notation/shell/help_pages.h"

#include "notation/commands/command_table.h"
#include "notation/model/command_names.h"
#include "notation/res/menus.h"
#include "notation/shell/shortcut_table.h"
#include "platform/ui/qt_text.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

namespace {
// The menu text without its '&' marks and default shortcut, as HTML.
std::string Html(std::string_view cp1252)
{
    // The text is converted from code page 1252 before it is escaped, and toStdString then gives
    // UTF-8.
    return QStringFromCp1252(cp1252).toHtmlEscaped().toStdString();
}

std::string MenuText(const char* text)
{
    std::string plain;
    // A tab ends the name, as the default shortcut follows it: "&Save\tCtrl+S" gives "Save". A
    // doubled mark stands for a real one, so "A && B" gives "A & B".
    for (const char* p = text; *p != '\0' && *p != '\t'; ++p) {
        if (*p == '&' && p[1] == '&')
            plain += *++p;
        else if (*p != '&')
            plain += *p;
    }
    return plain;
}

// The key names of every command, in table order, joined by "; ".
using KeyNames = std::map<std::uint32_t, std::string>;
KeyNames KeyNamesOf(const ShortcutTable& shortcuts)
{
    KeyNames names;
    for (const KEYSHORTCUT& row : shortcuts.Rows()) {
        // Ids 0 and 1 get no keys here, and the walk over the command names skips them as well.
        if (row.command <= 1)
            continue;
        const std::string name = row.KeyName();
        if (name.empty())
            continue;
        // The first key makes an empty entry and so gets no separator; a second one gives, say,
        // "F2; Ctrl+B".
        std::string& all = names[row.command];
        all += (all.empty() ? "" : "; ") + name;
    }
    return names;
}

std::string Row(unsigned id, const std::string& name, const KeyNames& keyNames)
{
    const auto found = keyNames.find(id);
    const std::string keys = found != keyNames.end() ? found->second : std::string();
    // A command without a prompt gives null, which becomes an empty table cell below. Id 57 would
    // get the anchor "c57".
    const char* prompt = CommandStatusText(static_cast<int>(id));
    return "<tr><td><a name=\"c" + std::to_string(id) + "\" title=\"" + Html(name) + "\"></a>" + Html(name)
        + "</td><td>" + Html(keys) + "</td><td>" + Html(prompt != nullptr ? prompt : "") + "</td></tr>\n";
}

const char* kHead = "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"100%\">\n"
                    "<tr><th align=\"left\">Command</th><th align=\"left\">Keys</th>"
                    "<th align=\"left\">What it does</th></tr>\n";
} // namespace

std::string EditingCommandsPage(const ShortcutTable& shortcuts)
{
    std::string html
        = "<html><head><title>Editing commands</title>"
          "<meta name=\"keywords\" content=\"commands, keys, shortcuts, menus\"></head><body>\n"
          "<h1>Editing commands</h1>\n"
          "<p>Every command of the score window's menus, with the keys that give it now "
          "(Options &gt; Keyboard shortcuts changes them), then the commands that only keys give. "
          "Help &gt; Command list shows the same list in a dialog.</p>\n";
    const KeyNames keyNames = KeyNamesOf(shortcuts);
    std::set<unsigned> listed;
    std::vector<std::string> path;
    bool open = false;
    for (const MenuEntry& entry : ScoreWindowMenu()) {
        switch (entry.kind) {
        case MenuEntry::Popup:
            path.push_back(MenuText(entry.text));
            // Only a popup at depth 1 closes the table before it and opens a new one; deeper
            // popups just lengthen the path.
            if (path.size() == 1) {
                if (open)
                    html += "</table>\n";
                html += "<h2>" + Html(path.front()) + " menu</h2>\n" + kHead;
                open = true;
            }
            break;
        case MenuEntry::End:
            // An End with no popup open is ignored, as pop_back on an empty vector is undefined.
            if (!path.empty())
                path.pop_back();
            break;
        case MenuEntry::Item: {
            const std::string text = MenuText(entry.text);
            // The import entries are named after the modules found at start-up.
            if (entry.id == 0 || text.rfind("xxx", 0) == 0 || !listed.insert(entry.id).second)
                break;
            std::string name;
            // Starts at 1 because path[0] is already the heading: with the path File, Export and
            // the item MIDI, the row reads "Export > MIDI".
            for (std::size_t i = 1; i < path.size(); ++i)
                name += path[i] + " > ";
            html += Row(entry.id, name + text, keyNames);
            break;
        }
        case MenuEntry::Separator:
            break;
        }
    }
    // The last menu's table has no following popup to close it.
    if (open)
        html += "</table>\n";
    html += "<h2>Commands without a menu entry</h2>\n";
    html += kHead;
    for (const CommandNameEntry& entry : CommandNameTable()) {
        if (entry.id <= 1 || entry.name == nullptr || entry.name[0] == '\0')
            continue;
        const unsigned id = static_cast<unsigned>(entry.id);
        // The key test comes first, so a command without keys is left out; the insert then drops
        // menu commands and repeated ids.
        if (!keyNames.contains(id) || !listed.insert(id).second)
            continue;
        html += Row(id, entry.name, keyNames);
    }
    html += "</table>\n</body></html>\n";
    return html;
}
