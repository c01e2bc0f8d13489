#include "app/picturecommand.h"

#include "app/venalis.h"
#include "app/pictureopening.h"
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

void openPictureFile(Venalis &app)
{
    const auto chosen = app.desktop().openFileName(pictureFilter(), QString());
    if (!chosen)
        return; // cancelled: nothing changes
    openPictureAt(app, *chosen);
}

void openPictureAt(Venalis &app, const QString &path)
{
    // Read and decoded on a worker thread; the picture becomes the document's once whole.
    app.document().pictureLoading().open(path);
}
} // namespace commands
