// Shared fixture base of the dialog tests: the test program's QApplication
// exists before any widget member of a fixture is built.
#pragma once

#include "platform/ui/testing/qt_test_app.h"

#include <gtest/gtest.h>

class DialogTest : private QtAppFirst, public ::testing::Test { };

#include "platform/ui/message_box.h"

#include <string>
#include <vector>

// A dialog fixture that records every message box text and answers it with
// `answer`; the message box and modal hooks are cleared afterwards.
class MessageRecordingTest : public DialogTest {
protected:
    void SetUp() override
    {
        SetMessageBoxHook([this](MessageBoxRequest& request) {
            messages.push_back(request.text);
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook({});
        SetModalHook({});
    }

    std::vector<std::string> messages;
    int answer = kAnswerOk;
};

#include "notation/model/app_services.h"

#include <string>
#include <vector>

// Application services that record the messages shown (and answer OK).
class RecordingAppServices : public AppServices {
public:
    RecordingAppServices() { previous_ = InstallAppServices(this); }
    ~RecordingAppServices() override { InstallAppServices(previous_); }
    int MessageBox(const std::string& text, unsigned, int) override
    {
        messages.push_back(text);
        return 1;
    }
    std::vector<std::string> messages;

private:
    AppServices* previous_ = nullptr;
};

#include "platform/ui/control_id.h"

#include <QWidget>

// The control with the id as a T (classes without Qt's meta-object too).
template<typename T> T* Control(QWidget* root, int id)
{
    return dynamic_cast<T*>(FindControl(root, id));
}
