#include "app/CommandLine.h"
#include "app/Pixamund.h"
#include "platform/vcl/Application.h"

int main(int argc, char** argv) {
    // --help and --version need no display: answered before the GUI starts.
    if (const std::optional<int> answered = pix::AnswerInformationalOptions(argc, argv))
        return *answered;
    pix::Application app(argc, argv);
    return pix::RunPixamund(app);
}
