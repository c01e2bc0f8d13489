#include "app/picturecommand.h"

#include "app/commandcontext.h"
#include "core/desktop/desktop.h"
#include "core/document/measurementdocument.h"
#include "core/document/pictureloading.h"

namespace commands {
QString pictureFilter()
{
    // Every type the loader opens comes first, so that a PNG, TIFF or WebP scan shows at once;
    // the entries after it are the classic ones.
    return QStringLiteral("all pictures|*.jpg;*.jpeg;*.bmp;*.png;*.tif;*.tiff;*.webp|"
                          "jpeg;bmp|*.jpg;*.bmp|all files|*.*");
}

void openPictureFile(const CommandContext &context)
{
    const auto chosen = context.desktop.openFileName(pictureFilter(), QString());
    if (!chosen)
        return; // cancelled: nothing changes
    openPictureAt(context, *chosen);
}

void openPictureAt(const CommandContext &context, const QString &path)
{
    // Read and decoded on a worker thread; the picture becomes the document's once whole.
    context.document.pictureLoading().open(path);
}
} // namespace commands
