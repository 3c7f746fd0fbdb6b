// Lettrivex: start-up. One application object titled "Lettrivex", one main
// window, the message loop until it closes.
#include "app/Startup.h"
#include "platform/AtomicFile.h"

int main(int argc, char** argv)
{
    // An interrupted save leaves no hidden temporary file behind.
    RemoveTemporaryFilesOnTermination();
    return RunLettrivex(argc, argv);
}
