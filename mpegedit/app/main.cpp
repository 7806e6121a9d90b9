// vantrim: the MPEG audio frame editor.
//
// The command line is a file to open (MP3, MP2, MUS, a project or a cue
// sheet) or "/r" to record at once. The wave devices are chosen by the
// environment variables SX_WAVE_OUT and SX_WAVE_IN ("alsa", "alsa:<pcm>",
// "null", "wav:<path>"; unset: the sound card when there is one, otherwise
// the null devices).
#include "mpegedit/app/main_window.h"
#include "mpegedit/app/ui_prompts.h"
#include "mpegedit/vantrim_settings.h"
#include "platform/audio/wave_factory.h"
#include "platform/core/qt/qt_message_dispatcher.h"

#include "mpegedit/app/codec_library_path.h"
#include "mpegedit/app/lame_enc_library.h"
#include "mpegedit/app/mpglib_library.h"

#include <QApplication>
#include <QTimer>

#include <filesystem>

#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vantrim");
    QtMessageDispatcher dispatcher;

    auto waveOut = sx::audio::CreateWaveOut(sx::audio::WaveDeviceSpecFromEnvironment("SX_WAVE_OUT"));
    auto waveIn = sx::audio::CreateWaveIn(sx::audio::WaveDeviceSpecFromEnvironment("SX_WAVE_IN"));

    // The arguments joined again, as one command line.
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);

    vantrim::QtPrompts prompts;
    int result = 0;
    {
        vantrim::MainWindow window(*waveOut, *waveIn, mpegedit::VantrimSettings::DefaultPath(), prompts);
        window.show();
        window.Start(commandLine);
        // SX_QUIT_WHEN_STARTED (the install check): quit once the window is
        // up, with status 2 when the codec libraries are not where the
        // program looks for them.
        const bool quitAtOnce = qEnvironmentVariableIsSet("SX_QUIT_WHEN_STARTED");
        if (quitAtOnce)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        result = QApplication::exec();
        if (quitAtOnce && result == 0) {
            for (const char* library : { vantrim::MpglibLibrary::kFileName, vantrim::LameEncLibrary::kFileName })
                if (!std::filesystem::exists(vantrim::CodecLibraryPath(library)))
                    result = 2;
        }
    }
    return result;
}
