// SafeFileDevice: the suite's safe writer (platform/core/safe_file.h) as a Qt
// output device, for writers that take a QIODevice (QPdfWriter). Open() starts
// the file, Commit() puts it in place; destroyed without Commit() the file
// stays as it was. Header-only, so that only what uses it needs Qt Core. One
// thread at a time.
#pragma once

#include "platform/core/safe_file.h"

#include <QIODevice>

#include <string>

class SafeFileDevice : public QIODevice {
public:
    explicit SafeFileDevice(std::string path)
        : path_(std::move(path))
    {
    }
    ~SafeFileDevice() override { Discard(); }

    // Starts the file for writing. False (File().Reason() says why) when it
    // cannot be written.
    bool Open()
    {
        if (!file_.Open(path_))
            return false;
        return QIODevice::open(QIODevice::WriteOnly);
    }
    // Puts what was written in place. False when anything failed.
    bool Commit()
    {
        QIODevice::close();
        return file_.Commit();
    }
    void Discard()
    {
        if (isOpen())
            QIODevice::close();
        file_.Discard();
    }
    const SafeFile& File() const { return file_; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return file_.Size(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 at = pos();
        const auto n = static_cast<std::size_t>(length);
        const bool ok = at == file_.Size() ? file_.Write(data, n) : file_.WriteAt(at, data, n);
        return ok ? length : -1;
    }

private:
    std::string path_;
    SafeFile file_;
};
