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

#include <QApplication>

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
        result = QApplication::exec();
    }
    return result;
}
