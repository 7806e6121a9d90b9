/*
 * Shows help books, folders of HTML pages with a contents page, in windows kept one per name. Open
 * loads the book, turns the request's command and context into a page, and shows it, with the
 * keyword panel for index requests. LoadBook must come before ShowPage, because it stores the
 * folder the page paths are built from, along with the context rules and the sorted keyword list.
 * Pages registered through SetHelpPageSource live in a map shared by all windows and win over
 * files of the same name, both when keywords are gathered and when the browser loads a page.
 */
#include "platform/ui/help_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace {
// Page name to the function that makes its HTML. The map is built on first use, so a page can be
// registered even while other statics are still being initialised.
std::map<std::string, std::function<std::string()>>& GeneratedPages()
{
    static std::map<std::string, std::function<std::string()>> pages;
    return pages;
}

// The open windows by name, as plain pointers that own nothing. An entry has to go before or
// together with its window, or Find would hand out a dead pointer; closeEvent and CloseAll see to
// that.
std::map<std::string, HelpWindow*>& Windows()
{
    static std::map<std::string, HelpWindow*> windows;
    return windows;
}

// A context number: decimal or 0x hex, the whole text.
bool ParseContext(const std::string& text, std::uint32_t& value)
{
    // The size test keeps a bare "0x" out of the hex branch; it is then read as decimal, stops at
    // the 'x' and fails.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    // Requiring `end == last` rejects trailing text such as "12a", and an error code covers empty
    // text and numbers beyond 32 bits. On false, `value` may already have been changed.
    return ec == std::errc() && end == last && first != last;
}

// A file that cannot be opened gives an empty string, so a book without contexts.txt simply has no
// rules.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of a page: a generated one or the file in the folder.
std::string PageText(const std::string& folder, const std::string& name)
{
    const auto it = GeneratedPages().find(name);
    if (it != GeneratedPages().end() && it->second)
        return it->second();
    return ReadText(folder + name);
}

// Lets Qt's HTML parser drop tags and resolve entities, so "Cut &amp; Paste" becomes "Cut &
// Paste".
QString Unescaped(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().trimmed();
}

// A browser that serves the generated pages.
class HelpBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // Looks a page up by file name alone, ignoring the folder in the URL, so links between
    // generated pages and files resolve as if they lay side by side. The source function runs
    // again on every load, so its text may differ each time.
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::HtmlResource) {
            const auto it = GeneratedPages().find(name.fileName().toStdString());
            if (it != GeneratedPages().end() && it->second)
                return QString::fromStdString(it->second());
        }
        return QTextBrowser::loadResource(type, name);
    }
};
} // namespace

// The first rule whose range holds the context wins, so narrow ranges must stand before wide ones.
// Lines that do not parse are skipped, and the result is empty when no rule fits.
std::string HelpPageOfContext(const std::string& rules, std::uint32_t context)
{
    std::istringstream lines(rules);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string range;
        std::string page;
        // A rule is its first two fields; a line starting with '#' is a comment.
        if (!(fields >> range >> page) || range[0] == '#')
            continue;
        // "0x100-0x10F" is split at the dash; without a dash the whole field is the first number
        // and the range is that one number.
        const std::size_t dash = range.find('-');
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        if (!ParseContext(range.substr(0, dash), first))
            continue;
        last = first;
        if (dash != std::string::npos && !ParseContext(range.substr(dash + 1), last))
            continue;
        if (context < first || context > last)
            continue;
        // {n} becomes the decimal offset into the range: with the rule "0x100-0x10F
        // topic{n}.html", context 0x103 gives "topic3.html". Only the first {n} in the name is
        // replaced.
        const std::size_t n = page.find("{n}");
        if (n != std::string::npos)
            page.replace(n, 3, std::to_string(context - first));
        return page;
    }
    return {};
}

// Collects words in a fixed order: the title, the comma-separated meta keywords, then the titled
// anchors. The patterns match text, not parsed HTML, so attributes must be in double quotes and in
// the order written here (name before content or title).
std::vector<HelpKeyword> HelpKeywordsOfPage(const std::string& page, const std::string& html)
{
    std::vector<HelpKeyword> words;
    const QString text = QString::fromStdString(html);
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression meta(QStringLiteral("<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anchor(QStringLiteral("<a\\s+name=\"([^\"]+)\"\\s+title=\"([^\"]+)\""),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = title.match(text); m.hasMatch())
        words.push_back({ Unescaped(m.captured(1)).toStdString(), page });
    if (const auto m = meta.match(text); m.hasMatch())
        for (const QString& word : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!word.trimmed().isEmpty())
                words.push_back({ Unescaped(word).toStdString(), page });
    // An anchor with name "margins" and title "Page margins" in print.html gives the word "Page
    // margins" leading to "print.html#margins", which ShowPage splits again.
    for (auto it = anchor.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        words.push_back({ Unescaped(m.captured(2)).toStdString(), page + "#" + m.captured(1).toStdString() });
    }
    return words;
}

// Registers or replaces a generated page; an empty function removes it, so that a file of that
// name shows through again.
void SetHelpPageSource(const std::string& name, std::function<std::string()> html)
{
    if (html)
        GeneratedPages()[name] = std::move(html);
    else
        GeneratedPages().erase(name);
}

HelpWindow* HelpWindow::Find(const std::string& windowName)
{
    const auto it = Windows().find(windowName);
    return it != Windows().end() ? it->second : nullptr;
}

// The shared map is emptied before the first delete, so Find no longer returns a window that is
// going away and the loop walks a map nothing else can change.
void HelpWindow::CloseAll()
{
    std::map<std::string, HelpWindow*> windows;
    windows.swap(Windows());
    for (const auto& [name, window] : windows)
        delete window;
}

// Creates the window on first request but does not show it; Open does that once it has a page.
HelpWindow* HelpWindow::Get(const std::string& windowName)
{
    if (HelpWindow* window = Find(windowName))
        return window;
    auto* window = new HelpWindow(windowName);
    Windows()[windowName] = window;
    return window;
}

HelpWindow::HelpWindow(const std::string& windowName)
    : name_(windowName)
{
    // Closing destroys the window instead of hiding it, which is why closeEvent has to drop its
    // map entry.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("helpWindow"));
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* index = new QPushButton(QStringLiteral("&Index"), this);
    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
    for (QPushButton* b : { contents, index, back, forward }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* split = new QSplitter(this);
    searchPanel_ = new QWidget(split);
    auto* panel = new QVBoxLayout(searchPanel_);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* prompt = new QLabel(QStringLiteral("&Type a word to find:"), searchPanel_);
    panel->addWidget(prompt);
    search_ = new QLineEdit(searchPanel_);
    prompt->setBuddy(search_);
    search_->setObjectName(QStringLiteral("helpSearch"));
    panel->addWidget(search_);
    keywords_ = new QListWidget(searchPanel_);
    keywords_->setObjectName(QStringLiteral("helpKeywords"));
    panel->addWidget(keywords_);
    browser_ = new HelpBrowser(split);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenExternalLinks(false);
    // Adding the panel first and the browser second fixes their order, so the stretch factor set
    // on index 1 goes to the browser.
    split->addWidget(searchPanel_);
    split->addWidget(browser_);
    split->setStretchFactor(1, 3);
    layout->addWidget(split);
    // An explicit hide keeps the panel hidden when the window itself is shown; ShowSearch brings
    // it up.
    searchPanel_->hide();

    // Reads contentsPage_ at the time of the click, since no book is loaded yet while the window
    // is being built.
    connect(contents, &QPushButton::clicked, this, [this] { ShowPage(contentsPage_); });
    connect(index, &QPushButton::clicked, this, [this] { ShowSearch(!searchPanel_->isVisible()); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // There is no history yet; from here on the browser's two signals switch the buttons.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::FilterKeywords);
    // Return opens the first keyword the filter has left visible; with none left it does nothing.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < keywords_->count(); ++i)
            if (!keywords_->item(i)->isHidden()) {
                keywords_->setCurrentRow(i);
                OpenKeyword();
                return;
            }
    });
    connect(keywords_, &QListWidget::itemActivated, this, [this] { OpenKeyword(); });
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(
            browser_->documentTitle().isEmpty() ? QStringLiteral("Help") : browser_->documentTitle());
    });
}

// Forgets the name before the window is deleted, so the next Get for it builds a new window.
void HelpWindow::closeEvent(QCloseEvent* event)
{
    Windows().erase(name_);
    QWidget::closeEvent(event);
}

// Splits "help/book.html" into folder "help/" and page "book.html"; a bare "book.html" gets the
// folder "./". Only '/' counts as a separator.
void HelpWindow::LoadBook(const std::string& contentsFile)
{
    const std::size_t slash = contentsFile.rfind('/');
    const std::string folder
        = slash == std::string::npos ? std::string("./") : contentsFile.substr(0, slash + 1);
    const std::string contents = contentsFile.substr(slash == std::string::npos ? 0 : slash + 1);
    // Opening the same book again keeps its rules, keyword index and list, and saves reading all
    // its pages.
    if (folder == folder_ && contents == contentsPage_)
        return;
    folder_ = folder;
    contentsPage_ = contents;
    rules_ = ReadText(folder_ + "contexts.txt");
    index_.clear();
    QStringList pages
        = QDir(QString::fromStdString(folder_)).entryList({ QStringLiteral("*.html") }, QDir::Files);
    // Adds generated pages the folder lacks; a name found in both is listed once, so its keywords
    // are not doubled.
    for (const auto& [name, html] : GeneratedPages())
        if (!pages.contains(QString::fromStdString(name)))
            pages.push_back(QString::fromStdString(name));
    for (const QString& page : pages) {
        const std::string name = page.toStdString();
        for (HelpKeyword& word : HelpKeywordsOfPage(name, PageText(folder_, name)))
            index_.push_back(std::move(word));
    }
    // Stable, so words that differ only in case keep the order in which their pages were read.
    std::stable_sort(index_.begin(), index_.end(), [](const HelpKeyword& a, const HelpKeyword& b) {
        return QString::fromStdString(a.word).compare(QString::fromStdString(b.word), Qt::CaseInsensitive)
            < 0;
    });
    keywords_->clear();
    for (const HelpKeyword& word : index_) {
        auto* item = new QListWidgetItem(QString::fromStdString(word.word), keywords_);
        // The item carries its target page, so OpenKeyword needs no look-up in index_.
        item->setData(Qt::UserRole, QString::fromStdString(word.page));
    }
}

// The contents file must exist on disk, even when a generated page has its name. On false the
// window is left as it was.
bool HelpWindow::Open(const HelpRequest& request)
{
    QFile contents(QString::fromStdString(request.file));
    if (!contents.exists())
        return false;
    LoadBook(request.file);
    std::string page = contentsPage_;
    bool search = false;
    switch (request.command) {
    case kHelpContext:
    case kHelpContextPopup: {
        // With no matching rule the contents page chosen above stays.
        const std::string ruled = HelpPageOfContext(rules_, request.context);
        if (!ruled.empty())
            page = ruled;
        break;
    }
    case kHelpHelpOnHelp:
        page = "using-help.html";
        break;
    case kHelpIndex:
    case kHelpPartialKey:
        search = true;
        break;
    // Any other command, kHelpFinder among them, shows the contents page without the search panel.
    default:
        break;
    }
    ShowPage(page);
    ShowSearch(search);
    setWindowTitle(browser_->documentTitle().isEmpty() ? QStringLiteral("Help") : browser_->documentTitle());
    show();
    raise();
    activateWindow();
    if (search)
        search_->setFocus();
    return true;
}

// Takes a page name relative to the book's folder, with an optional "#anchor". The anchor is set
// as the URL's fragment, because fromLocalFile would treat a '#' as part of the file name.
void HelpWindow::ShowPage(const std::string& page)
{
    const std::size_t hash = page.find('#');
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(folder_ + page.substr(0, hash)));
    if (hash != std::string::npos)
        url.setFragment(QString::fromStdString(page.substr(hash + 1)));
    browser_->setSource(url);
}

void HelpWindow::ShowSearch(bool show)
{
    searchPanel_->setVisible(show);
    if (show) {
        search_->clear();
        // clear() signals a change only when there was text, so the filter is reset here
        // explicitly to show the full list either way.
        FilterKeywords({});
        search_->setFocus();
    }
}

// Case-insensitive match anywhere in the word; blank input shows everything. Items are hidden, not
// removed, so widening the search brings them back.
void HelpWindow::FilterKeywords(const QString& text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < keywords_->count(); ++i) {
        QListWidgetItem* item = keywords_->item(i);
        item->setHidden(!wanted.isEmpty() && !item->text().contains(wanted, Qt::CaseInsensitive));
    }
}

void HelpWindow::OpenKeyword()
{
    const QListWidgetItem* item = keywords_->currentItem();
    if (item != nullptr)
        ShowPage(item->data(Qt::UserRole).toString().toStdString());
}

// Gives the page in the form ShowPage takes, without the folder: "print.html#margins". Empty when
// nothing has been shown.
std::string HelpWindow::CurrentPage() const
{
    const QUrl url = browser_->source();
    std::string page = url.fileName().toStdString();
    if (url.hasFragment())
        page += "#" + url.fragment().toStdString();
    return page;
}
