// The model gallery page of the workspace: the folder tree, the preview, the
// pop-up menu's four commands and the drag of a model towards the views.
#include "Form1.h"
#include "ModelGallery.h"
#include "ModelGalleryInput.h"
#include "ModelGalleryStore.h"
#include "WorkspaceImages.h"

#include "core/Camera.h"
#include "core/EngineReason.h"
#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "ombrel.h"
#include "platform/error_trap.h"
#include "platform/files.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QDrag>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QUrl>

using namespace ModelGallery;

namespace {

// The no-preview picture is 4 pixels smaller on each side than the preview area.
constexpr int kPreviewSide = 128;
constexpr int kNoPreviewSide = 124;

// The stock picture of a model without a preview.
QPixmap noPreviewPicture() {
    // The picture is filled grey, outlined and captioned in the centre.
    QPixmap picture(kNoPreviewSide, kNoPreviewSide);
    picture.fill(QColor(96, 96, 96));
    QPainter painter(&picture);
    painter.setPen(QColor(220, 220, 220));
    // A stroked rectangle covers its size plus the pen width, so drawing to side - 1 keeps the
    // right and bottom edges inside the 124 pixels.
    painter.drawRect(0, 0, kNoPreviewSide - 1, kNoPreviewSide - 1);
    painter.drawText(picture.rect(), Qt::AlignCenter, "No Preview");
    return picture;
}

// An engine surface the size of the preview picture: the window the gallery
// renders its previews for.
class PreviewSurface {
public:
    // A handle of 0 marks a surface that was not created, and the destructor leaves it alone.
    PreviewSurface(int width, int height) : handle_(OMBREL_ext_surface_create(width, height)) {}
    ~PreviewSurface() {
        if (handle_ != 0) OMBREL_ext_surface_destroy(handle_);
    }
    // Copying is removed so one surface is destroyed exactly once.
    PreviewSurface(const PreviewSurface&) = delete;
    PreviewSurface& operator=(const PreviewSurface&) = delete;
    int32_t handle() const { return handle_; }

private:
    int32_t handle_;
};

// Only the group is rendered while this lives.
class GroupToRender {
public:
    // Setting the group to 0 on destruction ends the group-only rendering, even when the scope is
    // left by an exception.
    explicit GroupToRender(int32_t group) { OMBREL_engine_set_group_to_render(group); }
    ~GroupToRender() { OMBREL_engine_set_group_to_render(0); }
    GroupToRender(const GroupToRender&) = delete;
    GroupToRender& operator=(const GroupToRender&) = delete;
};

// True only when the user presses OK; Cancel or closing the box counts as no.
bool confirmed(const std::string& warning) {
    return platform::msgBox(warning, platform::MsgButtons::OKCancel, platform::MsgIcon::Critical) ==
           platform::MsgResult::OK;
}

}  // namespace

// This builds the preview labels, the pop-up menu and the input hooks for the tree, the preview
// and its frame.
void Form1::buildModelGallery() {
    // Room for the whole picture below the frame's caption.
    frmModelPreview->setMinimumHeight(kPreviewSide + 3 * frmModelPreview->fontMetrics().height());
    picModelPreview = new QLabel(frmModelPreview);
    picModelPreview->setObjectName("picModelPreview");
    picModelPreview->setAlignment(Qt::AlignCenter);
    // picNoPreview is never shown. It only holds the stock pixmap that the preview copies when a
    // model has no picture.
    picNoPreview = new QLabel(frmModelPreview);
    picNoPreview->setObjectName("picNoPreview");
    picNoPreview->setPixmap(noPreviewPicture());
    picNoPreview->setVisible(false);
    InstallWorkspaceImages(*trwModel);

    mnuModelGallery->setTitle("ModelGallery");
    // Like connectItem, each call of item records its own site through the default argument. Each
    // action is added to the menu, named, and connected trapped.
    auto item = [this](const char* name, const char* caption, void (Form1::*handler)(), platform::TrapSite site = platform::TrapSite::here()) {
        QAction* action = mnuModelGallery->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                platform::trapped(this, [this, handler] { (this->*handler)(); }, site));
        return action;
    };
    mnuModelGalleryAdd = item("mnuModelGalleryAdd", "Add to Gallery", &Form1::mnuModelGalleryAdd_Click);
    mnuModelGalleryAddFolder = item("mnuModelGalleryAddFolder", "Add Folder", &Form1::mnuModelGalleryAddFolder_Click);
    mnuModelGalleryDeleteFolder =
        item("mnuModelGalleryDeleteFolder", "Delete Folder", &Form1::mnuModelGalleryDeleteFolder_Click);
    mnuModelGalleryRemove = item("mnuModelGalleryRemove", "Remove from Gallery", &Form1::mnuModelGalleryRemove_Click);

    // Expand and collapse come through callbacks on the tree; a click comes from the QTreeWidget
    // signal.
    trwModel->NodeExpand = [this](QTreeWidgetItem* node) { trwModel_Expand(node); };
    trwModel->NodeCollapse = [this](QTreeWidgetItem* node) { trwModel_Collapse(node); };
    connect(trwModel, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) { trwModel_NodeClick(node); });

    // The input helper sits on the viewport because that is where the item coordinates used by
    // itemAt are measured.
    auto* tree = new ModelGalleryInput(trwModel->viewport());
    tree->MouseUp = [this](int button, int shift, int x, int y) {
        // The right-button handler runs trapped, so an error in it is reported and does not escape
        // the event.
        platform::runTrapped(this, [&] { trwModel_MouseUp(button, shift, x, y); });
    };
    // A drag can start either from the tree or from the preview, and both lead to the same
    // DragGalleryModel.
    tree->DragStart = [this] { DragGalleryModel(); };
    auto* preview = new ModelGalleryInput(picModelPreview);
    preview->DragStart = [this] { DragGalleryModel(); };
    preview->Paint = [this] { picModelPreview_Paint(); };
    // Only to show, over the preview itself, whether its model can be dragged.
    picModelPreview->setAcceptDrops(true);
    // Over the preview, a selected model node gives an effect of 2 and anything else gives 0.
    preview->DragOver = [this](const QMimeData* data, int& effect) { picModelPreview_OLEDragOver(data, effect); };
    auto* frame = new ModelGalleryInput(frmModelPreview);
    // Only a resize of the frame recentres the preview; it does not repopulate the tree.
    frame->Resize = [this] { centreModelPreview(); };
}

void Form1::centreModelPreview() {
    // With a frame 200 wide, x = (200 - 128) / 2 = 36. A frame narrower than 128 gives a negative
    // x, and the label is clipped on both sides.
    picModelPreview->setGeometry((frmModelPreview->width() - kPreviewSide) / 2,
                                 (frmModelPreview->height() - kPreviewSide) / 2, kPreviewSide, kPreviewSide);
}

void Form1::frmModelPreview_Resize() {
    centreModelPreview();
    // Unlike the frame's own resize hook, this also rebuilds the tree.
    trwModel_Populate(*trwModel);
}

// A model keeps its image: expanding the whole tree also reports its leaves.
void Form1::trwModel_Expand(QTreeWidgetItem* Node) {
    if (!IsModelNode(Node)) trwModel->SetImage(Node, kFolderOpenImage);
}

void Form1::trwModel_Collapse(QTreeWidgetItem* Node) {
    if (!IsModelNode(Node)) trwModel->SetImage(Node, kFolderImage);
}

void Form1::trwModel_NodeClick(QTreeWidgetItem* Node) {
    // An error while loading the preview is reported by runTrapped and does not leave the click
    // handler.
    platform::runTrapped(this, [&] { ShowModelPreview(Node); });
}

void Form1::ShowModelPreview(QTreeWidgetItem* Node) {
    // The label is cleared first, so a folder or the root leaves the preview empty.
    picModelPreview->clear();
    if (!IsModelNode(Node)) return;
    QPixmap picture;
    // A node's key is its model file's path, and PreviewPath gives the path of its picture. A
    // 256x128 picture is scaled to 128x64.
    if (picture.load(QString::fromStdString(PreviewPath(KeyedTree::Key(Node)))))
        picModelPreview->setPixmap(picture.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio));
    else
        picModelPreview->setPixmap(picNoPreview->pixmap());
}

void Form1::picModelPreview_Paint() {
    // The flag is used up before the tab and node checks, so a paint that finds nothing to show
    // still clears it. Only the next setting of the flag loads a picture again.
    if (!RefreshModelPreview) return;
    RefreshModelPreview = false;
    QTreeWidgetItem* node = trwModel->SelectedItem();
    if (tabWorkspace->currentIndex() != 4 || !IsModelNode(node)) return;
    platform::runTrapped(this, [&] {
        const std::string preview = PreviewPath(KeyedTree::Key(node));
        // A missing picture file shows the stock picture. An existing file that will not load
        // throws, and the error is reported instead of falling back as ShowModelPreview does.
        if (!platform::fileExists(preview)) {
            picModelPreview->setPixmap(picNoPreview->pixmap());
            return;
        }
        QPixmap picture;
        if (!picture.load(QString::fromStdString(preview))) throw platform::EditorError("Invalid picture");
        picModelPreview->setPixmap(picture.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio));
    });
}

void Form1::trwModel_MouseUp(int Button, int, int x, int y) {
    // Only button 2 opens the menu.
    if (Button != 2) return;
    QTreeWidgetItem* node = trwModel->itemAt(x, y);
    if (!node) return;
    // The commands act on the selected node: the one right-clicked.
    trwModel->SetSelectedItem(node);
    // Root shows only Add Folder. A folder shows Add, Add Folder and Delete Folder. A model shows
    // only Remove.
    const bool root = IsRootNode(node);
    const bool model = IsModelNode(node);
    const bool folder = !root && !model;
    mnuModelGalleryAdd->setVisible(folder);
    mnuModelGalleryAddFolder->setVisible(folder || root);
    mnuModelGalleryDeleteFolder->setVisible(folder);
    mnuModelGalleryRemove->setVisible(model);
    platform::popupMenu(*mnuModelGallery, trwModel->viewport()->mapToGlobal(QPoint(x, y)));
}

void Form1::mnuModelGalleryAdd_Click() {
    using namespace Globals;
    // Exactly one group must be the current selection, because the model is saved from that group.
    if (CurrSelEntityType != SelGroup) {
        platform::msgBox("Please select a single group first.", platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
        return;
    }
    QTreeWidgetItem* node = trwModel->SelectedItem();
    if (!node || IsModelNode(node)) return;
    const std::string folder = KeyedTree::Key(node);
    // The target must be the gallery root or a folder that lies inside the gallery.
    if (!IsRootNode(node) && !IsInsideGallery(folder)) return;
    const int32_t group = CurrSelEntityHandle;
    // A group named Chair gives the file name Chair.vandel.
    const std::string fileName = GetEntityName(group) + ".vandel";
    if (!IsUsableName(fileName)) {
        platform::msgBox("Sorry, the group's name cannot be used as a model file name!", platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
        return;
    }
    // The surface has the label's current size and is destroyed when this function returns, on
    // every path.
    PreviewSurface surface(picModelPreview->width(), picModelPreview->height());
    int32_t picture = 0;
    {
        GroupToRender only(group);
        // The group is rendered from the focused view's camera. This happens before the replace
        // question, so cancelling that question discards an image already made.
        picture = OMBREL_engine_render_on_bitmap(surface.handle(),
                                                 ViewCams[static_cast<std::size_t>(PicBoxFocused)]->lngSceneCamera);
    }
    // Folder gallery/Furniture and Chair.vandel give gallery/Furniture/Chair.vandel, which is also
    // the key of the new node once the tree is rebuilt.
    const std::string path = folder + "/" + fileName;
    if (platform::fileExists(path) &&
        !confirmed("Warning: Model with same name already exists. Should it be replaced?"))
        return;
    // StoreModel fills reason on failure, and failed adds it to the message.
    std::string reason;
    const auto failed = [&reason](const char* text) {
        platform::msgBox(core::WithReason(text, reason), platform::MsgButtons::OK, platform::MsgIcon::Information);
    };
    switch (StoreModel(group, picture, path, &reason)) {
        case StoreResult::PreviewFailed:
            failed("Failled saving to gallery. Note: Only 16 and 32 bit color supported!");
            return;
        case StoreResult::ModelFailed:
            failed("Failled saving to gallery.");
            return;
        case StoreResult::Stored:
            break;
    }
    // Pending events run before the tree is rebuilt from the folders on disk.
    QCoreApplication::processEvents();
    trwModel_Populate(*trwModel);
    // The stored model is found by its path key, selected, and previewed.
    QTreeWidgetItem* stored = trwModel->Item(path);
    trwModel->SetSelectedItem(stored);
    ShowModelPreview(stored);
}

void Form1::mnuModelGalleryAddFolder_Click() {
    QTreeWidgetItem* node = trwModel->SelectedItem();
    if (!node || IsModelNode(node)) return;
    // An empty answer ends the command without a message.
    const std::string name = platform::prompts().inputBox("Folder Name?", platform::kAppTitle, "");
    if (name.empty()) return;
    const std::string parent = KeyedTree::Key(node);
    const std::string path = parent + "/" + name;
    const auto refuse = [] { platform::msgBox("Sorry, cannot have a folder with this name!"); };
    // A reserved or unusable name, or a parent outside the gallery, is refused with the same
    // message as a failed create.
    if (IsReservedFolderName(name) || !IsUsableName(name) || (!IsRootNode(node) && !IsInsideGallery(parent))) {
        refuse();
        return;
    }
    // An existing folder gets its own message and is left as it is.
    if (platform::folderExists(path)) {
        platform::msgBox("Folder already exists!", platform::MsgButtons::OK, platform::MsgIcon::Information);
        return;
    }
    if (!platform::CreateDirectoryA(path)) {
        refuse();
        return;
    }
    trwModel_Populate(*trwModel);
    // After the rebuild, the new folder is found by its path key and selected.
    trwModel->SetSelectedItem(trwModel->Item(path));
}

void Form1::mnuModelGalleryDeleteFolder_Click() {
    QTreeWidgetItem* node = trwModel->SelectedItem();
    if (!node || IsModelNode(node)) return;
    // The root is refused with a message; a folder outside the gallery is passed over silently
    // below.
    if (IsRootNode(node)) {
        platform::msgBox("Sorry, the gallery folder itself cannot be deleted!", platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
        return;
    }
    const std::string path = KeyedTree::Key(node);
    if (!IsInsideGallery(path)) return;
    if (!confirmed("Warning: This will delete all models residing within this folder. Do you really wish to continue?"))
        return;
    // The whole folder tree, with every model in it, is removed before the gallery tree is
    // rebuilt.
    DeleteFolderTree(path);
    trwModel_Populate(*trwModel);
}

void Form1::mnuModelGalleryRemove_Click() {
    QTreeWidgetItem* node = trwModel->SelectedItem();
    if (!IsModelNode(node)) return;
    const std::string path = KeyedTree::Key(node);
    if (!IsInsideGallery(path)) return;
    if (!confirmed("Warning: This model will be permanently deleted!")) return;
    // From here on a failing step is passed over.
    platform::DeleteFileA(path);
    // The model's preview picture goes with it.
    platform::DeleteFileA(PreviewPath(path));
    try {
        trwModel_Populate(*trwModel);
    } catch (const std::exception&) {
    }
    // The preview is cleared, since its model no longer exists.
    picModelPreview->clear();
}

// No selected node gives nullopt, and a folder or the root gives IgnoreAction; both stop the drag.
// A model puts its path in the data and in GalleryDragFile and allows a move.
std::optional<Qt::DropActions> Form1::picModelPreview_OLEStartDrag(QMimeData& Data) {
    QTreeWidgetItem* node = trwModel->SelectedItem();
    if (!node) return std::nullopt;
    if (!IsModelNode(node)) return Qt::DropActions(Qt::IgnoreAction);
    const std::string path = KeyedTree::Key(node);
    Data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    GalleryDragFile = path;
    return Qt::DropActions(Qt::MoveAction);
}

void Form1::picModelPreview_OLEDragOver(const QMimeData*, int& Effect) {
    Effect = IsModelNode(trwModel->SelectedItem()) ? 2 : 0;
}

void Form1::DragGalleryModel() {
    // Until the drag takes it, the data belongs to this unique_ptr, so an early return frees it.
    auto data = std::make_unique<QMimeData>();
    std::optional<Qt::DropActions> allowed;
    platform::runTrapped(this, [&] { allowed = picModelPreview_OLEStartDrag(*data); });
    // Both nullopt and IgnoreAction end the drag before anything is shown.
    if (!allowed || *allowed == Qt::IgnoreAction) return;
    // The drag is parented to the tree, so Qt deletes it with the tree.
    auto* drag = new QDrag(trwModel);
    // QDrag takes ownership of the mime data, so it is released from the unique_ptr here.
    drag->setMimeData(data.release());
    // The preview's picture, scaled to fit 64x64, follows the pointer; with no picture the drag
    // shows none.
    if (const QPixmap picture = picModelPreview->pixmap(); !picture.isNull())
        drag->setPixmap(picture.scaled(64, 64, Qt::KeepAspectRatio));
    // exec blocks until the drop or the cancel, so the clear below runs only after the drag has
    // ended.
    drag->exec(*allowed);
    // A drag that ended anywhere but on a view leaves nothing for a later drop.
    GalleryDragFile.clear();
}
