/*
 * Creates the application object, which outlives the windows, and returns RunPixamund's exit code.
 */
#include "app/Pixamund.h"
#include "platform/vcl/Application.h"

int main(int argc, char** argv) {
    pix::Application app(argc, argv);
    return pix::RunPixamund(app);
}
