// Feeds arbitrary bytes to the editor's picture loader as a file: the first byte chooses the
// extension (".bmp", ".jpg", ".png", ".gif"), the rest is the file. Checks what the editor
// relies on: a picture is opaque 24-bit and as large as its header said, a failure says why,
// and a picture larger than allowed is refused without being decoded.
//   build/fuzz/bin/picture_fuzzer -max_total_time=600 -artifact_prefix=artifacts/ \
//       corpus/picture build/fuzz/seeds/picture
#include "files/picture_loader.h"
#include "fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct World {
    std::unique_ptr<QCoreApplication> application;
    std::unique_ptr<QTemporaryDir> folder;
};

World& world() {
    static World* instance = new World;
    return *instance;
}

const std::array<const char*, 4> kExtensions = {".bmp", ".jpg", ".png", ".gif"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    World& w = world();
    w.application = std::make_unique<QCoreApplication>(*argc, *argv);
    w.folder = MakeScratchFolder();
    // Pictures of up to two megapixels keep each run short; the checks are the same at any size.
    QImageReader::setAllocationLimit(8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    World& w = world();
    const QString path =
        w.folder->filePath(QStringLiteral("picture") + QLatin1String(kExtensions[data[0] % 4]));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    file.close();

    // As the editor opens it on a 1920 x 1080 screen.
    const QSize largest(1870, 1000);
    const LoadedPicture loaded = LoadPicture(path, largest);
    check(!loaded.unknownExtension);
    if (loaded.tooLarge) {
        check(loaded.image.isNull() && loaded.size.isValid());
        check(loaded.size.width() > largest.width() || loaded.size.height() > largest.height());
    } else if (loaded.image.isNull()) {
        check(!loaded.error.isEmpty());
    } else {
        check(loaded.error.isEmpty());
        check(loaded.image.format() == QImage::Format_RGB32);
        check(!loaded.size.isValid() || loaded.image.size() == loaded.size);
        check(loaded.image.width() <= largest.width() && loaded.image.height() <= largest.height());
    }

    // Without a largest size only the allocation limit refuses.
    const LoadedPicture unbounded = LoadPicture(path);
    check(!unbounded.tooLarge);
    if (!loaded.image.isNull())
        check(unbounded.image == loaded.image);
    return 0;
}
