#include "notation/shell/score_doc_template.h"

#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

namespace {
// A score window without its view yet: it names its file.
class PlaceholderView final : public QWidget, public ScoreViewLink {
public:
    PlaceholderView(std::string path, const std::string& title)
        : path_(std::move(path))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringFromCp1252(title));
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringFromCp1252(path_.empty() ? title : path_), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        setMinimumSize(320, 200);
    }
    void Redraw() override { repaint(); }
    std::string PathName() const override { return path_; }
    QWidget* Widget() override { return this; }

private:
    std::string path_;
};
} // namespace

ScoreViewLink* ScoreViewOf(QMdiSubWindow* window)
{
    return window != nullptr ? dynamic_cast<ScoreViewLink*>(window->widget()) : nullptr;
}

std::vector<ScoreViewLink*> PlaceholderDocTemplate::Views() const
{
    std::vector<ScoreViewLink*> views;
    if (area_ == nullptr)
        return views;
    for (QMdiSubWindow* w : area_->subWindowList(QMdiArea::CreationOrder))
        if (ScoreViewLink* v = ScoreViewOf(w))
            views.push_back(v);
    return views;
}

bool PlaceholderDocTemplate::AddWindow(const std::string& path)
{
    if (area_ == nullptr)
        return false;
    const std::string title = path.empty() ? "Untitled" + std::to_string(++untitled_)
                                           : std::filesystem::path(path).filename().string();
    auto* view = new PlaceholderView(path, title);
    QMdiSubWindow* window = area_->addSubWindow(view);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    area_->setActiveSubWindow(window);
    return true;
}

bool PlaceholderDocTemplate::OpenDocumentFile(const std::string& path)
{
    if (area_ == nullptr)
        return false;
    std::error_code ec;
    const std::string full = std::filesystem::weakly_canonical(path, ec).string();
    for (QMdiSubWindow* w : area_->subWindowList()) {
        ScoreViewLink* v = ScoreViewOf(w);
        if (v != nullptr && !v->PathName().empty()
            && std::filesystem::weakly_canonical(v->PathName(), ec).string() == full) {
            area_->setActiveSubWindow(w);
            return true;
        }
    }
    if (!std::ifstream(path, std::ios::binary)) {
        SxMessageBox(area_, "Cannot open the file " + path + ".", kMbOkButton | kMbWarningIcon);
        return false;
    }
    return AddWindow(path);
}

bool PlaceholderDocTemplate::NewDocument()
{
    return AddWindow(std::string());
}
