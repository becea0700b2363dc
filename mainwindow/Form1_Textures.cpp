// The textures page: the tree of the world's bitmaps and animations, the preview
// of the clicked entry (an animation played by tmrAnimPreview), the apply buttons
// and the tree's menu with New, Edit, Update and Delete. The commands' own work
// is in textures/; these handlers keep the tree and the preview in step.
#include "Form1.h"
#include "ModelGalleryInput.h"
#include "Twips.h"
#include "formAnimation.h"

#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "core/OneRedraw.h"
#include "platform/error_trap.h"
#include "platform/prompts.h"
#include "textures/PicturePreview.h"
#include "textures/TextureCommands.h"
#include "textures/formTrnsClrPcr.h"
#include "views/ViewRedraw.h"

#include "ombrel.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Tab index of the textures page in tabWorkspace; the preview timer stops whenever another tab is
// current.
constexpr int kTexturesPage = 3;

// Sets the object name and returns the same pointer, so a control can be created and named in one
// expression.
template <class Control>
Control* named(Control* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

QAction* menuItem(QMenu* menu, const char* name, const char* caption) {
    return named(menu->addAction(caption), name);
}

}  // namespace

// The tree takes the spare height through its stretch factor of 1. The preview group keeps at
// least the height of 1500 twips in pixels. The dimension label is handed to the preview as it is
// made.
void Form1::buildTexturesPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    trwTextures = named(new KeyedTree(page), "trwTextures");
    frmTexturePreview = named(new QGroupBox(page), "frmTexturePreview");
    frmTexturePreview->setMinimumHeight(Twips::toPixels(1500));
    lblTextureDim = named(new QLabel("0 x 0", page), "lblTextureDim");
    imgTexture = named(new textures::PicturePreview(lblTextureDim, frmTexturePreview), "imgTexture");
    auto* previewLayout = new QVBoxLayout(frmTexturePreview);
    previewLayout->addWidget(imgTexture);
    const char* captions[] = {"Apply to Group", "Apply to Selected Polygons"};
    for (std::size_t i = 0; i < cmdTextureApplyToSel.size(); ++i) {
        cmdTextureApplyToSel[i] = named(new QPushButton(captions[i], page), QString("cmdTextureApplyToSel%1").arg(i));
        // The apply buttons stay disabled until a bitmap or animation entry is clicked.
        cmdTextureApplyToSel[i]->setEnabled(false);
    }
    layout->addWidget(trwTextures, 1);
    layout->addWidget(frmTexturePreview);
    layout->addWidget(lblTextureDim);
    for (QPushButton* button : cmdTextureApplyToSel) layout->addWidget(button);

    // All four items live in one menu; trwTextures_MouseUp decides which of them show on each
    // right-click.
    mnuTexture->setTitle("Texture");
    mnuTextureNew = menuItem(mnuTexture, "mnuTextureNew", "&New");
    mnuTextureEdit = menuItem(mnuTexture, "mnuTextureEdit", "&Edit");
    mnuTextureUpdate = menuItem(mnuTexture, "mnuTextureUpdate", "&Update");
    mnuTextureDelete = menuItem(mnuTexture, "mnuTextureDelete", "&Delete");
}

void Form1::connectTextures() {
    // Turns a member handler with no arguments into a trapped slot, so each connection below stays
    // one line.
    auto trap = [this](void (Form1::*handler)(), platform::TrapSite site = platform::TrapSite::here()) {
        return platform::trapped(this, [this, handler] { (this->*handler)(); }, site);
    };
    connect(trwTextures, &QTreeWidget::itemClicked, this, trap(&Form1::trwTextures_NodeClick));
    trwTextures->SetLabelEditHandler([this](QTreeWidgetItem* node, const std::string& text) {
        // kept starts empty and is set only once the handler returns a value.
        std::optional<std::string> kept;
        platform::runTrapped(this, [&] { kept = trwTextures_AfterLabelEdit(node, text); });
        return kept;
    });
    trwTextures->NodeExpand = [this](QTreeWidgetItem* node) { trwTextures_Expand(node); };
    trwTextures->NodeCollapse = [this](QTreeWidgetItem* node) { trwTextures_Collapse(node); };
    // The mouse filter sits on the viewport, so its coordinates are the ones itemAt and
    // mapToGlobal expect in trwTextures_MouseUp.
    auto* mouse = new ModelGalleryInput(trwTextures->viewport());
    mouse->MouseUp = [this](int button, int shift, int x, int y) {
        platform::runTrapped(this, [&] { trwTextures_MouseUp(button, shift, x, y); });
    };
    connect(tmrAnimPreview, &QTimer::timeout, this, trap(&Form1::tmrAnimPreview_Timer));
    // The index is captured by value: 0 applies to the group and 1 to the selected polygons.
    for (int i = 0; i < 2; ++i)
        connect(cmdTextureApplyToSel[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                platform::trapped(this, [this, i] { cmdTextureApplyToSel_Click(i); }));
    connect(mnuTextureNew, &QAction::triggered, this, trap(&Form1::mnuTextureNew_Click));
    connect(mnuTextureEdit, &QAction::triggered, this, trap(&Form1::mnuTextureEdit_Click));
    connect(mnuTextureUpdate, &QAction::triggered, this, trap(&Form1::mnuTextureUpdate_Click));
    connect(mnuTextureDelete, &QAction::triggered, this, trap(&Form1::mnuTextureDelete_Click));
    // The polygon panel's transparent-colour button opens the picker on its polygon.
    ShowTrnsClrPcr = [this](int CurrMode) {
        // Only mode 0 opens the picker; any other mode does nothing.
        if (CurrMode == 0) textures::PickPolygonTransparentColour(this);
    };
}

// The static_cast relies on imgTexture having been created as a PicturePreview in
// buildTexturesPage.
textures::PicturePreview& Form1::TexturePreview() const { return *static_cast<textures::PicturePreview*>(imgTexture); }

void Form1::showTexturePreview(int32_t bitmap) { TexturePreview().Show(bitmap); }

void Form1::clearTexturePreview() { TexturePreview().Clear(); }

void Form1::setApplyButtonsEnabled(bool enabled) {
    for (QPushButton* button : cmdTextureApplyToSel) button->setEnabled(enabled);
}

void Form1::recheckFolderImage(const char* folder) {
    QTreeWidgetItem* node = trwTextures->Item(folder);
    // An empty folder shows the closed folder image, and a folder with entries keeps its image.
    // The folder node must exist, as trwTextures_Populate creates both.
    if (node->childCount() == 0) trwTextures->SetImage(node, "Folder");
}

textures::TextureNode Form1::SelectedTextureNode() const {
    const QTreeWidgetItem* node = trwTextures->SelectedItem();
    if (!node) return {};
    // With no selection the result is a default node. A top-level folder has no parent and passes
    // an empty parent key.
    return textures::NodeOf(node->parent() ? KeyedTree::Key(node->parent()) : "", KeyedTree::Key(node));
}

// ---- the tree

void Form1::trwTextures_Populate() {
    // Painting is off while the tree is rebuilt. Both folders are added first so that every
    // entry's folder key already exists.
    trwTextures->setUpdatesEnabled(false);
    trwTextures->Clear();
    trwTextures->Add("", textures::MapFolder, textures::MapFolder, "Folder");
    trwTextures->Add("", textures::AnimationFolder, textures::AnimationFolder, "Folder");
    for (const textures::TextureEntry& entry : textures::TexturesTreeEntries())
        trwTextures->Add(entry.folder, entry.key, entry.text, "Texture");
    trwTextures->setUpdatesEnabled(true);
    // After a rebuild nothing is selected, so the preview is emptied and the apply buttons are
    // disabled.
    imgTexture->clear();
    setApplyButtonsEnabled(false);
}

void Form1::trwTextures_NodeClick() {
    const textures::TextureNode node = SelectedTextureNode();
    // A folder clears the preview, a bitmap shows its still picture, and an animation starts the
    // timed preview. Bitmaps and animations both enable applying.
    switch (node.kind) {
    case textures::TextureKind::Folder:
        clearTexturePreview();
        setApplyButtonsEnabled(false);
        break;
    case textures::TextureKind::Bitmap:
        showTexturePreview(node.handle);
        setApplyButtonsEnabled(true);
        break;
    case textures::TextureKind::Animation:
        StartAnimPreview(node.handle);
        setApplyButtonsEnabled(true);
        break;
    case textures::TextureKind::None: break;
    }
}

void Form1::trwTextures_MouseUp(int Button, int, int x, int y) {
    // Only button 2 opens the menu; other buttons do nothing here.
    if (Button != 2) return;
    // Menu and command concern the node the user pointed at.
    if (QTreeWidgetItem* under = trwTextures->itemAt(x, y)) {
        // A right-click over empty space keeps the earlier selection and its menu.
        trwTextures->SetSelectedItem(under);
        trwTextures_NodeClick();
    }
    const textures::TextureNode node = SelectedTextureNode();
    if (node.kind == textures::TextureKind::None) return;
    const bool folder = node.kind == textures::TextureKind::Folder;
    // Folders offer only New. Bitmaps offer Delete and Update, and animations offer Delete and
    // Edit.
    mnuTextureNew->setVisible(folder);
    mnuTextureDelete->setVisible(!folder);
    mnuTextureUpdate->setVisible(node.kind == textures::TextureKind::Bitmap);
    mnuTextureEdit->setVisible(node.kind == textures::TextureKind::Animation);
    platform::popupMenu(*mnuTexture, trwTextures->viewport()->mapToGlobal(QPoint(x, y)));
}

// The typed text is ignored; the answer is the node's text as it stands.
std::optional<std::string> Form1::trwTextures_AfterLabelEdit(QTreeWidgetItem* Node, const std::string&) {
    return Node->text(0).toStdString();
}

void Form1::trwTextures_Expand(QTreeWidgetItem* Node) { trwTextures->SetImage(Node, "FolderOpen"); }

void Form1::trwTextures_Collapse(QTreeWidgetItem* Node) { trwTextures->SetImage(Node, "Folder"); }

// ---- the animation preview

void Form1::StartAnimPreview(int32_t Anim) {
    // With no first frame the timer is not started, and the preview keeps what it showed.
    const std::optional<textures::AnimPreview::Frame> first = AnimPreview.Start(Anim);
    if (!first) return;
    showTexturePreview(first->bitmap);
    // Each frame sets its own interval, so frames can last different times.
    tmrAnimPreview->setInterval(first->intervalMs);
    tmrAnimPreview->start();
}

void Form1::tmrAnimPreview_Timer() {
    // Plays while the page is shown and an animation is the selected entry.
    if (tabWorkspace->currentIndex() != kTexturesPage ||
        SelectedTextureNode().kind != textures::TextureKind::Animation) {
        // The timer stops itself; only StartAnimPreview or mnuTextureEdit starts it again.
        tmrAnimPreview->stop();
        return;
    }
    const std::optional<textures::AnimPreview::Frame> next = AnimPreview.Tick();
    // When Tick yields no further frame, playback ends with the last frame shown.
    if (!next) {
        tmrAnimPreview->stop();
        return;
    }
    showTexturePreview(next->bitmap);
    tmrAnimPreview->setInterval(next->intervalMs);
}

// ---- the commands

void Form1::cmdTextureApplyToSel_Click(int Index) {
    Globals::LongCommand command;
    textures::ApplyTextureToSel(Index, SelectedTextureNode());
}

void Form1::mnuTextureNew_Click() {
    const textures::TextureNode node = SelectedTextureNode();
    // New acts only on a folder. The animation folder opens the editor in mode 0 with no
    // animation, and the map folder loads a bitmap.
    if (node.kind != textures::TextureKind::Folder) return;
    const std::string folder = KeyedTree::Key(trwTextures->SelectedItem());
    if (folder == textures::AnimationFolder) {
        ShowAnimationEditor(0, 0);
        return;
    }
    if (folder != textures::MapFolder) return;
    const int32_t bitmap = textures::LoadNewBitmap();
    // A handle of 0 means no bitmap was loaded, and the tree is left as it was.
    if (bitmap == 0) return;
    QTreeWidgetItem* added = trwTextures->Add(textures::MapFolder, textures::MapKey(bitmap),
                                              Globals::GetBitmapFileName(bitmap), "Texture");
    trwTextures->EnsureVisible(added);
    // Selecting and clicking the new node brings the preview and the apply buttons in line with
    // it.
    trwTextures->SetSelectedItem(added);
    trwTextures_NodeClick();
}

void Form1::mnuTextureDelete_Click() {
    const textures::TextureNode node = SelectedTextureNode();
    // The key is read now because the node is removed once the deletion succeeds.
    const std::string key = trwTextures->SelectedItem() ? KeyedTree::Key(trwTextures->SelectedItem()) : "";
    bool deleted = false;
    if (node.kind == textures::TextureKind::Bitmap) {
        // The callback receives a background handle from DeleteBitmap. That background's node
        // leaves the camera tree, and its panel closes if it was selected.
        deleted = textures::DeleteBitmap(node.handle, [this](int32_t background) {
            using namespace Globals;
            const std::string bkgKey = KeyedTree::NodeKey("Background", background);
            if (trwCamTrackBK->Exists(bkgKey)) trwCamTrackBK->Remove(bkgKey);
            // The selection never names a background that is gone.
            if (CurrSelEntityType == SelBackground && CurrSelEntityHandle == background) {
                LeaveSelectionPanel(SelBackground, SelNone);
                CurrSelEntityType = SelNone;
                CurrSelEntityHandle = 0;
            }
        });
    } else if (node.kind == textures::TextureKind::Animation) {
        deleted = textures::DeleteAnimation(node.handle);
        // Stopping the timer keeps it from ticking on an animation that no longer exists.
        if (deleted) tmrAnimPreview->stop();
    }
    if (deleted) {
        trwTextures->Remove(key);
        trwTextures->SetSelectedItem(nullptr);
        clearTexturePreview();
        setApplyButtonsEnabled(false);
    }
    // The folder image is checked again whether or not the deletion went through.
    if (node.kind == textures::TextureKind::Bitmap || node.kind == textures::TextureKind::Animation)
        recheckFolderImage(node.kind == textures::TextureKind::Bitmap ? textures::MapFolder
                                                                      : textures::AnimationFolder);
    UpdateCameras();
}

void Form1::mnuTextureUpdate_Click() {
    const textures::TextureNode node = SelectedTextureNode();
    if (node.kind != textures::TextureKind::Bitmap) return;
    const textures::UpdateResult result = textures::UpdateBitmapFromFile(node.handle);
    // Missing or unsupported files leave the handle unchanged, so the tree keeps its node and key.
    if (result.outcome == textures::UpdateResult::Missing || result.outcome == textures::UpdateResult::Unsupported) {
        // The world keeps the picture it had; the preview shows what the file holds.
        showTexturePreview(node.handle);
        return;
    }
    if (result.outcome == textures::UpdateResult::Moved) {
        // A moved bitmap has a new handle, so the node's key must follow it.
        const std::string key = textures::MapKey(node.handle), newKey = textures::MapKey(result.bitmap);
        // The file's other bitmap may be listed already: its node stays, this one goes.
        if (trwTextures->Exists(newKey)) {
            trwTextures->Remove(key);
            trwTextures->SetSelectedItem(trwTextures->Item(newKey));
        } else {
            trwTextures->Rekey(key, newKey);
            trwTextures->Item(newKey)->setText(0, QString::fromStdString(Globals::GetBitmapFileName(result.bitmap)));
        }
    }
    // result.bitmap is the new handle after a move, so the preview and the redraw use the bitmap
    // now in the world.
    showTexturePreview(result.bitmap);
    UpdateCameras();
}

void Form1::mnuTextureEdit_Click() {
    const textures::TextureNode node = SelectedTextureNode();
    if (node.kind != textures::TextureKind::Animation) return;
    // The preview pauses while the modal editor is open and resumes with its last interval
    // afterwards.
    tmrAnimPreview->stop();
    ShowAnimationEditor(1, node.handle);
    tmrAnimPreview->start();
}

void Form1::ShowAnimationEditor(int32_t CurrMode, int32_t Anim) {
    // CurrMode 0 creates and 1 edits. The editor lives on the stack and is destroyed once the
    // modal call returns.
    formAnimation editor(CurrMode, Anim, *trwTextures, this);
    platform::showModal(editor);
}
