#include "panel_app/modules/io/pooled_file_read.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace panel {

QCoro::Task<RegularFileRead> pooledFileRead(QString path, qint64 maxBytes)
{
    // The pool's task holds the promise; the future resumes this coroutine
    // once the result is in, through the awaiting thread's event loop.
    auto promise = std::make_shared<QPromise<RegularFileRead>>();
    QFuture<RegularFileRead> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, maxBytes] {
        promise->addResult(RegularFileRead::of(path, maxBytes));
        promise->finish();
    });
    RegularFileRead read = co_await future;
    co_return read;
}

} // namespace panel
