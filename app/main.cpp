// Lettrivex: start-up. One application object titled "Lettrivex", one main
// window, the message loop until it closes.
#include "app/Startup.h"

int main(int argc, char** argv)
{
    return RunLettrivex(argc, argv);
}
