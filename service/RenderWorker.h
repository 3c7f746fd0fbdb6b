// A render worker: a child process of the render service that renders one
// request at a time, as lettrivex-render itself renders from the command line.
//
// The service starts `lettrivex-render --render-worker [--pictures=DIR]
// --scratch=DIR` with pipes on standard input and output (WorkerChannel.h).
// The worker answers a ready message once it can render, then one reply per
// request, until its input ends; it ends at once, even while rendering, when
// the service is gone. A request's project is read from the request itself
// and its image encoded in memory: the worker writes nothing, in its scratch
// folder or anywhere (the folder stays for what a worker may one day need to
// keep, and the service still clears it). Every request is drawn from a new
// random generator, so its bytes equal a lettrivex-render run of the same
// request.
#pragma once

#include "service/WorkerChannel.h"

#include <QStringList>

// True for the command line the service gives its workers.
bool IsRenderWorker(const QStringList& arguments);

// arguments: without the program name. Needs a QGuiApplication. Returns the exit status.
int RunRenderWorker(const QStringList& arguments);
