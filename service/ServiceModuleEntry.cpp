// The entry of lettrivex-render-http.so (ServiceModule.h): the one symbol
// the module shows; the code it holds is hidden from the program that opens it.
#include "service/RenderService.h"
#include "service/ServiceModule.h"

extern "C" __attribute__((visibility("default"))) int LettrivexRunRenderService(const QStringList* arguments)
{
    return RunRenderService(*arguments);
}
