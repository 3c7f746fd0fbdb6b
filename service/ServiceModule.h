// The render service's HTTP side, loaded only when it is asked for.
//
// The HTTP library and the TLS, compression and other libraries it brings
// cost every start of the program a tenth of a one-word render, although only
// lettrivex-render --serve uses them. Built with LETTRIVEX_HTTP_MODULE, the
// service lives in a module of its own (lettrivex-render-http.so) that the
// program opens for --serve: beside the program in the build folder, in the
// library folder's lettrivex/ once installed. Without it, the service is
// linked into the program and RunServiceFromModule is RunRenderService.
#pragma once

#include <QStringList>

// The name the module exports its entry under: int (const QStringList*),
// RunRenderService's arguments and result.
inline constexpr char kServiceModuleEntry[] = "LettrivexRunRenderService";

// Runs RunRenderService(arguments), from the module when the program is built
// with it. A module that cannot be found or opened is one line on standard
// error, naming the places looked in and the reason, and exit status 1.
int RunServiceFromModule(const QStringList& arguments);
