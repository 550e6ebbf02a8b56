/*
 * Builds the sandbox's on-screen controls in code and turns pointer, wheel and touch input into
 * calls on the SandboxWorld behind the `world` handle. Build creates the widgets once and expects
 * `world` to be set by then; Update does nothing until it has run. Each frame Update handles the
 * camera gestures, then the scene pointer unless the load screen is open, and LateUpdate places
 * the selection marker and the camera from the stored pivot, yaw, pitch and distance. The tool in
 * hand decides what a press in the scene means, and Say reports results to whichever text line is
 * visible.
 */
#include "game/sandbox/SandboxHud.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/DataDir.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Level.h"
#include "game/core/LevelCameraFraming.h"
#include "game/ragdoll/DragRigidbodyBetter.h"
#include "game/sandbox/SandboxAnalytics.h"
#include "game/sandbox/SandboxCreation.h"
#include "game/sandbox/SandboxLink.h"
#include "game/sandbox/SandboxMode.h"
#include "game/sandbox/SandboxShare.h"
#include "game/sandbox/SandboxWorld.h"

REGISTER_COMPONENT(SandboxHud);

namespace {

constexpr engine::Color kInk{0.18f, 0.19f, 0.26f, 1};
constexpr engine::Color kBar{0, 0, 0, 0.45f};
constexpr engine::Color kKey{1, 1, 1, 0.92f};
constexpr engine::Color kOn{0.18f, 0.8f, 0.44f, 1};
// Indexed by the numeric value of SandboxGroup, so the order here must follow the enum, and a new
// group needs a colour here as well as a higher count in the tab loop of Build.
constexpr engine::Color kGroupColours[] = {{0.95f, 0.76f, 0.31f, 1}, {0.82f, 0.19f, 0.19f, 1},
                                           {0.55f, 0.35f, 0.17f, 1}, {0.44f, 0.75f, 0.94f, 1},
                                           {1.f, 0.44f, 0.82f, 1},   {0.19f, 0.38f, 0.19f, 1}};
// Serves both as the number of tile objects Build makes and as the step from page to page in
// RefreshTiles, so the two cannot drift apart.
constexpr size_t kTilesPerPage = 5;
// A press that moves less than this (pixels) is a tap.
constexpr float kTapSlop = 12;

engine::Color GroupColour(SandboxGroup g) {
    return kGroupColours[static_cast<size_t>(g)];
}

// The fallback tile of an entry: its group's colour and the first letters of its name.
std::string TileText(const SandboxEntry& e) {
    // Labels of up to nine characters stay whole; a longer one becomes its first eight and a dot,
    // so ten characters shrink to nine and still fit the tile.
    return e.label.size() > 9 ? e.label.substr(0, 8) + "." : e.label;
}

}  // namespace

// The base of every widget here. Both anchors are the same point, so `size` is the widget's real
// size and `pos` its offset from that point of the parent. The UI layer matters beyond drawing:
// OverUi recognises the HUD by it, and a widget without it would let presses fall through into the
// scene. A null parent makes a scene root, which only Build uses, and it reparents the result.
engine::SceneObject* SandboxHud::Rect(engine::SceneObject* parent, const std::string& name,
                                      engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
    engine::SceneObject* o =
        Owner()->GetScene()->CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o->SetLayer(engine::Layers::NameToLayer("UI"));
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchor;
    rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

// Makes a coloured pill with a centred label as a child object named "Text". The returned object
// carries the Picture, which is how Build gets hold of the tool buttons' backgrounds to recolour
// them later.
engine::SceneObject* SandboxHud::MakeButton(engine::SceneObject* parent, const std::string& name,
                                            engine::Vec2 anchor, engine::Vec2 pos,
                                            engine::Vec2 size, engine::Color color,
                                            const std::string& label,
                                            std::function<void()> onClick) {
    engine::SceneObject* b = Rect(parent, name, anchor, pos, size);
    auto* pic = b->AddComponent<engine::Picture>();
    pic->sprite = "pill";
    pic->color = color;
    auto* button = b->AddComponent<engine::Button>();
    // An empty function is not registered, so a button may be made without an action.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    engine::SceneObject* t = Rect(b, "Text", {0.5f, 0.5f}, {0, 0}, size);
    auto* text = t->AddComponent<engine::Text>();
    text->text = label;
    // The label follows the button's height up to a cap of 34: a 64 high tab gets 28 (28.8 cut
    // down), while a 76 high button reaches 34.
    text->fontSize = static_cast<int>(std::min(34.f, size.y * 0.45f));
    text->alignment = engine::TextAlignment::MiddleCenter;
    text->color = kInk;
    // The label must not take the pointer, since the Button sits on its parent.
    text->raycastTarget = false;
    return b;
}

// Creates every widget, the load screen's empty panel and the selection marker, then fills them
// through RefreshTiles and Refresh. It appends to tiles_, tileEntries_ and toolPictures_ without
// clearing them, so it is meant to run once. The button actions look up `world` at each click
// instead of keeping a pointer, so a world that has gone makes them do nothing.
void SandboxHud::Build() {
    engine::SceneObject* root = Rect(nullptr, "SandboxHud", {0.5f, 0.5f}, {0, 0}, {0, 0});
    root->GetTransform().SetParent(&GetTransform(), false);
    auto* rt = root->GetComponent<engine::RectTransform>();
    // Rect pinned the root to a single point; anchors at opposite corners with a zero size delta
    // stretch it over the whole parent, so the children's anchors refer to the screen's edges.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortOrder = 20;
    root_ = root;

    // The clock, under the HUD's top row.
    engine::SceneObject* clock = Rect(root, "Clock", {0.5f, 1}, {0, -250}, {1040, 96});
    clock->AddComponent<engine::Picture>()->color = kBar;
    const struct {
        const char* label;
        float speed;
    } speeds[] = {{"||", 0}, {"0.1x", 0.1f}, {"0.25x", 0.25f}, {"0.5x", 0.5f}, {"1x", 1}};
    float x = -430;
    for (const auto& s : speeds) {
        // Copied so that the click handler holds the number itself; `speeds` is a local array that
        // is gone when the button is pressed.
        const float speed = s.speed;
        MakeButton(clock, std::string("Speed") + s.label, {0.5f, 0.5f}, {x, 0}, {150, 76}, kKey,
                   s.label, [this, speed] {
                       if (SandboxWorld* w = world.Get()) w->SetSpeed(speed);
                       Refresh();
                   });
        x += 165;
    }
    // After five speeds spaced 165 apart from -430, x is 395, which puts Step in the sixth place
    // of the same row.
    MakeButton(clock, "Step", {0.5f, 0.5f}, {x, 0}, {150, 76}, kKey, "Step", [this] {
        if (SandboxWorld* w = world.Get()) w->StepFrame();
    });

    // The tools, one row for editing and one for joining and files.
    engine::SceneObject* tools = Rect(root, "Tools", {0.5f, 1}, {0, -350}, {1040, 96});
    tools->AddComponent<engine::Picture>()->color = kBar;
    // Wraps an action that needs a selection: it checks the world, asks for a tap when the
    // selected id is 0, and otherwise runs the action with that id and refreshes the status line.
    // The action is captured by value because the handler outlives Build.
    auto onSelected = [this](auto fn) {
        return [this, fn] {
            SandboxWorld* w = world.Get();
            if (!w) return;
            if (!w->Selected()) return Say("Tap something first");
            fn(*w, w->Selected());
            Refresh();
        };
    };
    // Clear, Undo and Redo work without a selection, so they bypass onSelected and check the world
    // themselves. They do not call Refresh either; the counts in the status line follow with the
    // periodic one in Update.
    const std::vector<std::pair<const char*, std::function<void()>>> edit = {
        {"Move", [this] { SetTool(tool_ == Tool::Move ? Tool::None : Tool::Move); }},
        {"Turn", onSelected([](SandboxWorld& w, int id) {
             // Rotate takes the new yaw and not a step, so the present one is read from a captured
             // state and 45 is added: 90 becomes 135.
             const SandboxState s = w.Capture();
             for (const SandboxObject& o : s.objects)
                 if (o.id == id) w.Rotate(id, o.yaw + 45);
         })},
        {"Lift", onSelected([](SandboxWorld& w, int id) { w.Lift(id, 0.5f); })},
        {"Copy", onSelected([](SandboxWorld& w, int id) { w.Select(w.Duplicate(id)); })},
        {"Delete", onSelected([](SandboxWorld& w, int id) { w.Delete(id); })},
        {"Freeze", onSelected([](SandboxWorld& w, int id) {
             // Freeze takes the wanted state, so the button reads the current one first and passes
             // its opposite, which makes it a toggle.
             bool frozen = false;
             for (const SandboxObject& o : w.Capture().objects)
                 if (o.id == id) frozen = o.frozen;
             w.Freeze(id, !frozen);
         })},
        {"Clear",
         [this] {
             if (SandboxWorld* w = world.Get()) w->ClearAll();
         }},
        {"Undo",
         [this] {
             if (SandboxWorld* w = world.Get(); w && !w->Undo()) Say("Nothing to undo");
         }},
        {"Redo",
         [this] {
             if (SandboxWorld* w = world.Get(); w && !w->Redo()) Say("Nothing to redo");
         }},
    };
    // Nine buttons 116 apart run from -464 to 464; with a width of 108 the last ends at 518, just
    // inside the bar's half width of 520. A tenth would need a smaller step.
    x = -464;
    for (const auto& [label, fn] : edit) {
        engine::SceneObject* b =
            MakeButton(tools, label, {0.5f, 0.5f}, {x, 0}, {108, 76}, kKey, label, fn);
        // Move is the only button in this row that stays in hand as a tool, so it alone is listed
        // for the highlight that Refresh paints.
        if (std::string(label) == "Move")
            toolPictures_.push_back({Tool::Move, b->GetComponent<engine::Picture>()});
        x += 116;
    }
    engine::SceneObject* joins = Rect(root, "Joins", {0.5f, 1}, {0, -450}, {1040, 96});
    joins->AddComponent<engine::Picture>()->color = kBar;
    const std::vector<std::pair<const char*, Tool>> joinTools = {{"Weld", Tool::WeldJoin},
                                                                 {"Hinge", Tool::HingeJoin},
                                                                 {"Motor", Tool::MotorJoin},
                                                                 {"Spring", Tool::SpringJoin},
                                                                 {"Rope", Tool::RopeJoin}};
    x = -464;
    for (const auto& [label, t] : joinTools) {
        const Tool tool = t;
        // Pressing the tool already in hand puts it away, and pressing another switches straight
        // to it.
        engine::SceneObject* b =
            MakeButton(joins, label, {0.5f, 0.5f}, {x, 0}, {108, 76}, kKey, label,
                       [this, tool] { SetTool(tool_ == tool ? Tool::None : tool); });
        toolPictures_.push_back({tool, b->GetComponent<engine::Picture>()});
        x += 116;
    }
    // Five join buttons leave x at 116, so with this gap Save, Load and Play sit at 126, 256 and
    // 386 and read as a separate group.
    x += 10;
    MakeButton(joins, "Save", {0.5f, 0.5f}, {x, 0}, {120, 76}, kOn, "Save",
               [this] { Say(SaveCreation()); });
    MakeButton(joins, "Load", {0.5f, 0.5f}, {x + 130, 0}, {120, 76}, kKey, "Load",
               [this] { ShowLoadScreen(!LoadScreenShown()); });
    MakeButton(joins, "Play", {0.5f, 0.5f}, {x + 260, 0}, {120, 76}, kKey, "Play", [this] {
        SandboxWorld* w = world.Get();
        if (!w) return;
        // Play hands over a captured copy of the build. It first looks up every object's catalogue
        // entry and insists on at least one from the Ragdolls group; objects whose entry is not
        // found are passed over.
        const SandboxState s = w->Capture();
        bool ragdoll = false;
        for (const SandboxObject& o : s.objects)
            if (const SandboxEntry* e = Sandbox::FindEntry(w->Catalogue(), o.entry))
                ragdoll = ragdoll || e->group == SandboxGroup::Ragdolls;
        if (!ragdoll) return Say("Place a ragdoll to play");
        std::string error;
        if (!Sandbox::OpenState(engine::Engine::Current(), s, false, error)) Say(error);
    });

    // The catalogue: group tabs over a row of tiles.
    engine::SceneObject* tabs = Rect(root, "Groups", {0.5f, 0}, {0, 330}, {1040, 80});
    tabs->AddComponent<engine::Picture>()->color = kBar;
    x = -430;
    // The count must match the number of groups and of colours in kGroupColours, because the loop
    // number is cast straight to the enum.
    for (int g = 0; g < 6; ++g) {
        const SandboxGroup group = static_cast<SandboxGroup>(g);
        MakeButton(tabs, std::string("Tab") + std::string(engine::EnumName(group)), {0.5f, 0.5f},
                   {x, 0}, {166, 64}, GroupColour(group), Sandbox::GroupTitle(group),
                   [this, group] { ShowGroup(group); });
        x += 172;
    }
    engine::SceneObject* row = Rect(root, "Tiles", {0.5f, 0}, {0, 170}, {1040, 230});
    row->AddComponent<engine::Picture>()->color = kBar;
    tilesRow_ = row;
    MakeButton(row, "Prev", {0.5f, 0.5f}, {-480, 0}, {60, 180}, kKey, "<", [this] {
        if (page_ > 0) --page_;
        RefreshTiles();
    });
    // The page is raised without a check here, because RefreshTiles clamps it to the last page; on
    // that page the button changes nothing.
    MakeButton(row, "Next", {0.5f, 0.5f}, {480, 0}, {60, 180}, kKey, ">", [this] {
        ++page_;
        RefreshTiles();
    });
    // The tiles are fixed slots that RefreshTiles refills for each group and page. It finds the
    // children by the names "Text", "Glyph" and "Icon" and uses the results unchecked, so renaming
    // one here means changing it there too. Tiles have no Button: PointerInScene tests their
    // rectangles itself, since a press on one starts a drag into the scene.
    for (size_t i = 0; i < kTilesPerPage; ++i) {
        engine::SceneObject* tile = Rect(row, "Tile" + std::to_string(i), {0.5f, 0.5f},
                                         {-340.f + 170.f * static_cast<float>(i), 0}, {160, 200});
        auto* pic = tile->AddComponent<engine::Picture>();
        pic->sprite = "button";
        engine::SceneObject* t = Rect(tile, "Text", {0.5f, 0.5f}, {0, -60}, {156, 60});
        auto* text = t->AddComponent<engine::Text>();
        text->fontSize = 28;
        text->alignment = engine::TextAlignment::MiddleCenter;
        text->raycastTarget = false;
        engine::SceneObject* glyph = Rect(tile, "Glyph", {0.5f, 0.5f}, {0, 25}, {100, 100});
        auto* g = glyph->AddComponent<engine::Text>();
        g->fontSize = 72;
        g->alignment = engine::TextAlignment::MiddleCenter;
        g->raycastTarget = false;
        // The entry's rendered picture where the app draws one (in place of the letter).
        engine::SceneObject* icon = Rect(tile, "Icon", {0.5f, 0.5f}, {0, 25}, {130, 130});
        icon->AddComponent<engine::Picture>()->raycastTarget = false;
        icon->SetActive(false);
        // tiles_ and tileEntries_ run in parallel: slot i's catalogue id is tileEntries_[i], empty
        // while the slot shows nothing.
        tiles_.push_back(tile);
        tileEntries_.emplace_back();
    }

    engine::SceneObject* status = Rect(root, "Status", {0.5f, 0}, {0, 420}, {1040, 60});
    auto* st = status->AddComponent<engine::Text>();
    st->fontSize = 34;
    st->alignment = engine::TextAlignment::MiddleCenter;
    st->raycastTarget = false;
    status_ = st;
    engine::SceneObject* message = Rect(root, "Message", {0.5f, 0.5f}, {0, 200}, {1000, 90});
    auto* msg = message->AddComponent<engine::Text>();
    msg->fontSize = 40;
    msg->alignment = engine::TextAlignment::MiddleCenter;
    msg->raycastTarget = false;
    message_ = msg;

    // Only the panel is made here, and hidden; ShowLoadScreen fills it each time it opens, so the
    // list reflects the files of that moment.
    engine::SceneObject* load = Rect(root, "LoadScreen", {0.5f, 0.5f}, {0, 0}, {900, 1100});
    load->AddComponent<engine::Picture>()->color = {0.97f, 0.98f, 0.99f, 0.97f};
    loadScreen_ = load;
    load->SetActive(false);

    // The HUD's own Sandbox button has nothing to do while the sandbox is open.
    if (auto* button = Owner()->GetScene()->FindObjectOfType<SandboxButton>())
        button->Owner()->SetActive(false);
    // The selection's highlight: a bright marker floating over what is selected.
    engine::SceneObject* marker =
        Owner()->GetScene()->CreateObject("SelectionMarker", &GetTransform());
    marker->SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
    for (auto [mesh, size, offset] :
         {std::tuple{engine::PrimitiveMesh::Sphere, engine::Vec3{0.28f, 0.28f, 0.28f},
                     engine::Vec3{0, 0.22f, 0}},
          std::tuple{engine::PrimitiveMesh::Cylinder, engine::Vec3{0.08f, 0.3f, 0.08f},
                     engine::Vec3{}}}) {
        engine::SceneObject* part =
            Owner()->GetScene()->CreateObject("Part", &marker->GetTransform());
        auto* r = part->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->size = size;
        r->offset = offset;
        r->tint = {1, 0.85f, 0.1f, 1};
    }
    marker->SetActive(false);
    marker_ = marker;
    // The level's own framing is switched off because PlaceCamera sets the level's virtual camera
    // every frame, and two writers would compete for it.
    if (Level* level = world ? world->LevelOf() : nullptr)
        if (auto* framing = level->GetComponent<LevelCameraFraming>()) framing->SetEnabled(false);
    RefreshTiles();
    Refresh();
}

void SandboxHud::OnDisable() {
    // The game's own drag is back whatever tool was in hand (the scene may be going: only
    // what this screen switched off, by handle).
    for (auto& drag : heldDrags_)
        if (DragRigidbodyBetter* d = drag.Get()) d->SetEnabled(true);
    heldDrags_.clear();
    // The HUD's Sandbox button stays hidden: the next scene load (the restart arrow, a played
    // creation completed) brings a new HUD with it.
}

// Changes the tool and drops a half-made join, so a first body tapped with one tool is never
// joined with another. The drag components it disables are remembered in heldDrags_, and
// Tool::None enables exactly those again.
void SandboxHud::SetTool(Tool tool) {
    tool_ = tool;
    joinStarted_ = false;
    joinFirst_ = nullptr;
    // While a tool is in hand a drag is the tool's, not a grab of a ragdoll.
    if (tool == Tool::None) {
        for (auto& drag : heldDrags_)
            if (DragRigidbodyBetter* d = drag.Get()) d->SetEnabled(true);
        heldDrags_.clear();
    } else if (heldDrags_.empty()) {
        // Only the first tool taken up collects the drags. Going from Move to Weld finds the list
        // filled and leaves it, so no component is listed twice.
        for (auto* drag : Owner()->GetScene()->FindObjectsOfType<DragRigidbodyBetter>()) {
            drag->SetEnabled(false);
            heldDrags_.emplace_back(drag);
        }
    }
    if (tool != Tool::None && tool != Tool::Move) Say("Tap the first body, then the second");
    Refresh();
}

// The page goes back to the first, as a page number from the previous group means nothing in this
// one.
void SandboxHud::ShowGroup(SandboxGroup group) {
    group_ = group;
    page_ = 0;
    RefreshTiles();
}

// The entries of the current group in catalogue order, or none without a world. The pointers refer
// to the world's catalogue, so RefreshTiles copies the ids and texts it needs and keeps no
// pointer.
std::vector<const SandboxEntry*> SandboxHud::Tiles() const {
    std::vector<const SandboxEntry*> out;
    const SandboxWorld* w = world.Get();
    if (!w) return out;
    for (const SandboxEntry& e : w->Catalogue())
        if (e.group == group_) out.push_back(&e);
    return out;
}

void SandboxHud::RefreshTiles() {
    const std::vector<const SandboxEntry*> all = Tiles();
    // Rounds up, with at least one page: 11 entries give (11 + 4) / 5 = 3 pages, and an empty
    // group still gives 1, which keeps the clamp below valid.
    const int pages =
        std::max<int>(1, static_cast<int>((all.size() + kTilesPerPage - 1) / kTilesPerPage));
    page_ = std::clamp(page_, 0, pages - 1);
    for (size_t i = 0; i < tiles_.size(); ++i) {
        engine::SceneObject* tile = tiles_[i].Get();
        if (!tile) continue;
        // Slot i of page p shows entry p * 5 + i. With 11 entries, page 2 starts at entry 10, so
        // only its first slot is filled and the other four are hidden.
        const size_t at = static_cast<size_t>(page_) * kTilesPerPage + i;
        const bool shown = at < all.size();
        tile->SetActive(shown);
        // An unused slot's id is cleared too, so no entry from the previous page stays attached to
        // it.
        tileEntries_[i] = shown ? all[at]->id : std::string();
        if (!shown) continue;
        tile->GetComponent<engine::Picture>()->color = GroupColour(group_);
        auto* label = tile->GetTransform().Find("Text")->Owner()->GetComponent<engine::Text>();
        label->text = TileText(*all[at]);
        auto* glyph = tile->GetTransform().Find("Glyph")->Owner()->GetComponent<engine::Text>();
        const bool icons = Sandbox::TileIcons();
        glyph->text = icons ? std::string() : all[at]->label.substr(0, 1);
        engine::SceneObject* icon = tile->GetTransform().Find("Icon")->Owner();
        icon->SetActive(icons);
        if (icons) icon->GetComponent<engine::Picture>()->sprite = Sandbox::IconSprite(*all[at]);
    }
}

// Repaints the tool buttons and the status line from the current state. It changes nothing in the
// world, so it may be called after any action and as often as wanted.
void SandboxHud::Refresh() {
    for (auto& [tool, pic] : toolPictures_)
        if (engine::Picture* p = pic.Get()) p->color = tool == tool_ ? kOn : kKey;
    engine::Text* st = status_.Get();
    SandboxWorld* w = world.Get();
    if (!st || !w) return;
    // to_string writes six decimals and the first four characters are kept, so 0.25 reads "0.25x"
    // and 1 reads "1.00x".
    std::string speed = w->Paused() ? "paused" : std::to_string(w->Speed()).substr(0, 4) + "x";
    st->text = std::to_string(w->ObjectCount()) + " objects, " + std::to_string(w->JointCount()) +
               " joints, " + speed + (w->Selected() ? ", one selected" : "");
}

// Shows a message for three seconds of RealNow time. The text is also kept in note_, because the
// load screen's note is destroyed and remade with the list and takes its text from there. An empty
// text clears the message line but leaves the last note standing.
void SandboxHud::Say(const std::string& text) {
    // Over the load screen its own note says it; the message line is under the screen.
    if (engine::Text* m = message_.Get()) m->text = LoadScreenShown() ? std::string() : text;
    if (!text.empty()) note_ = text;
    if (engine::Text* n = loadNote_.Get(); n && !text.empty()) n->text = text;
    messageUntil_ = engine::Time::RealNow() + 3;
}

// Returns the text from the line the player can see: the load screen's note while that screen is
// open, otherwise the message line.
std::string SandboxHud::Message() const {
    const engine::Text* m = message_.Get();
    const engine::Text* n = loadNote_.Get();
    if (LoadScreenShown() && n) return n->text;
    return m ? m->text : std::string();
}

// Saves the present build and returns the sentence to show, for success and failure alike. The
// title is the same each time and nothing is replaced, so repeated saves get new names; `name`
// brings back the one chosen. Without a world the result is empty, which shows nothing.
std::string SandboxHud::SaveCreation() {
    SandboxWorld* w = world.Get();
    if (!w) return {};
    const engine::Result<std::filesystem::path> dir = engine::DataDir::Ensure();
    if (!dir) return "Not saved: " + dir.error();
    std::string name;
    const std::string error =
        Sandbox::CreationStore(dir.value()).Save(w->Capture(), "Creation", w->Catalogue(), &name);
    if (!error.empty()) return "Not saved: " + error;
    Sandbox::ReportSaved();
    return "Saved as " + name;
}

bool SandboxHud::LoadScreenShown() const {
    const engine::SceneObject* l = loadScreen_.Get();
    return l && l->ActiveSelf();
}

void SandboxHud::ShowLoadScreen(bool shown) {
    engine::SceneObject* l = loadScreen_.Get();
    if (!l) return;
    l->SetActive(shown);
    if (shown) RefreshLoadScreen();
}

// Rebuilds the whole screen: title, up to eight rows, the bottom buttons and the note. It destroys
// its own buttons at once, so it must not run from a click on one of them; such a handler sets
// listStale_ and Update rebuilds afterwards.
void SandboxHud::RefreshLoadScreen() {
    engine::SceneObject* l = loadScreen_.Get();
    if (!l) return;
    // Iterates over a copy of the child list, since destroying a child takes it out of the list
    // being walked.
    for (engine::Transform* child : std::vector<engine::Transform*>(l->GetTransform().Children()))
        engine::DestroyImmediate(child->Owner());
    engine::SceneObject* title = Rect(l, "Title", {0.5f, 1}, {0, -70}, {800, 90});
    auto* t = title->AddComponent<engine::Text>();
    t->text = "Creations";
    t->fontSize = 60;
    t->color = kInk;
    t->alignment = engine::TextAlignment::MiddleCenter;
    t->raycastTarget = false;
    const engine::Result<std::filesystem::path> dir = engine::DataDir::Resolve();
    // A data directory that cannot be resolved counts as an empty list, so the screen still opens
    // and says that nothing is saved.
    const auto list =
        dir ? Sandbox::CreationStore(dir.value()).List() : std::vector<Sandbox::CreationInfo>{};
    if (list.empty()) {
        engine::SceneObject* none = Rect(l, "None", {0.5f, 0.5f}, {0, 0}, {800, 80});
        auto* n = none->AddComponent<engine::Text>();
        n->text = "Nothing saved yet";
        n->fontSize = 44;
        n->color = kInk;
        n->alignment = engine::TextAlignment::MiddleCenter;
        n->raycastTarget = false;
    }
    float y = -180;
    // The list comes newest first, so the limit keeps the eight latest creations and leaves older
    // ones out of the screen.
    for (size_t i = 0; i < list.size() && i < 8; ++i) {
        const std::string name = list[i].name;
        engine::SceneObject* rowObj =
            Rect(l, "Row" + std::to_string(i), {0.5f, 1}, {0, y}, {820, 100});
        rowObj->AddComponent<engine::Picture>()->color = {0.9f, 0.92f, 0.95f, 1};
        engine::SceneObject* label = Rect(rowObj, "Name", {0, 0.5f}, {200, 0}, {360, 80});
        auto* lt = label->AddComponent<engine::Text>();
        lt->text = list[i].title + " (" + name + ")";
        lt->fontSize = 34;
        lt->color = kInk;
        lt->alignment = engine::TextAlignment::MiddleLeft;
        lt->raycastTarget = false;
        // Shared by Edit and Play. The file is read into a separate state first, so one that is
        // refused leaves the current build as it was. Edit then loads that state into this
        // sandbox, while Play opens it through OpenState.
        auto open = [this, name](bool editing) {
            SandboxWorld* w = world.Get();
            const engine::Result<std::filesystem::path> d = engine::DataDir::Resolve();
            if (!w || !d) return;
            SandboxState s;
            std::string loadedTitle;
            engine::Engine& engine = engine::Engine::Current();
            const std::string error = Sandbox::CreationStore(d.value()).Load(
                name, w->Catalogue(), engine.Assets(), s, loadedTitle);
            // The screen is still open here, so the reason shows in its note, beside the row that
            // was pressed.
            if (!error.empty()) return Say("Not loaded: " + error);
            Sandbox::ReportLoaded(editing ? "edit" : "play");
            // Closed before the next Say, which would otherwise write to the screen's note and
            // leave the message line empty.
            ShowLoadScreen(false);
            if (editing) {
                w->Load(s);
                Say("Loaded " + loadedTitle);
            } else if (std::string e; !Sandbox::OpenState(engine, s, false, e)) {
                Say(e);
            }
        };
        // A file beside the creations on the desktop; in the browser, a link.
        if (Sandbox::GetLinkSharer())
            MakeButton(
                rowObj, "Share", {1, 0.5f}, {-375, 0}, {130, 76}, kKey, "Share",
                [this, name] { Say(Sandbox::ShareCreation(engine::Engine::Current(), name)); });
        else
            MakeButton(rowObj, "Export", {1, 0.5f}, {-375, 0}, {130, 76}, kKey, "Export",
                       [this, name] { Say(Sandbox::ExportCreation(name)); });
        MakeButton(rowObj, "Edit", {1, 0.5f}, {-230, 0}, {130, 76}, kKey, "Edit",
                   [open] { open(true); });
        MakeButton(rowObj, "Play", {1, 0.5f}, {-85, 0}, {130, 76}, kOn, "Play",
                   [open] { open(false); });
        y -= 115;
    }
    // With a link sharer there is no Import button, and Close moves to the middle.
    const bool links = static_cast<bool>(Sandbox::GetLinkSharer());
    if (!links)
        MakeButton(l, "Import", {0.5f, 0}, {-170, 80}, {300, 96}, kOn, "Import", [this] {
            engine::Engine& engine = engine::Engine::Current();
            Say(Sandbox::ImportWaitingFiles(engine));
            // Not now: this button is one of the rows' neighbours the list is rebuilt from.
            listStale_ = true;
        });
    MakeButton(l, "Close", {0.5f, 0}, {links ? 0.f : 170.f, 80}, {300, 96}, kKey, "Close",
               [this] { ShowLoadScreen(false); });
    // What Export, Import and a dropped file said, over the buttons (the screen's message
    // line is under this screen).
    engine::SceneObject* note = Rect(l, "Note", {0.5f, 0}, {0, 190}, {880, 70});
    auto* nt = note->AddComponent<engine::Text>();
    // The last message wins over the hint, so a result survives the rebuild that follows an
    // import.
    nt->text = !note_.empty() ? note_
               : links        ? "Share a creation: its link opens it in the sandbox"
                              : "Drop a creation file on the window to import it";
    nt->fontSize = 26;
    nt->color = kInk;
    nt->alignment = engine::TextAlignment::MiddleCenter;
    nt->raycastTarget = false;
    loadNote_ = nt;
}

// Whether any raycast hit at this point is on the UI layer. Texts with raycastTarget off do not
// count, but the bars behind them do, so the gaps between buttons block the scene too.
bool SandboxHud::OverUi(engine::Vec2 screen) const {
    const int ui = engine::Layers::NameToLayer("UI");
    for (const auto& r : engine::EventSystem::RaycastAll(screen))
        if (r.layer == ui) return true;
    return false;
}

// Casts a ray from the main camera through a screen point, up to 500 units. `body` is null when
// the thing hit has no rigid body, such as plain ground. The outputs are set only when it returns
// true, so callers initialise the pointers to null.
bool SandboxHud::Hit(engine::Vec2 screen, engine::Vec3& point, engine::RigidBody*& body,
                     engine::SceneObject*& object) const {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return false;
    const engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, 500.f,
                                  engine::Physics::DefaultRaycastLayers, false))
        return false;
    point = hit.point;
    body = hit.rigidbody;
    object = hit.collider ? hit.collider->Owner() : nullptr;
    return true;
}

// Spawns a catalogue entry under a screen point, selects it and returns its id, or 0 when there is
// no world, the ray meets nothing or Spawn gives no id. It does not look for UI in the way;
// PointerInScene does that before calling.
int SandboxHud::DropAt(const std::string& entry, engine::Vec2 screen) {
    SandboxWorld* w = world.Get();
    engine::Vec3 point;
    engine::RigidBody* body = nullptr;
    engine::SceneObject* object = nullptr;
    if (!w || !Hit(screen, point, body, object)) return 0;
    // On a body: a little above where the finger met it, so the new thing lands on it.
    if (body) point.y += 0.3f;
    const int id = w->Spawn(entry, point);
    if (id) w->Select(id);
    Refresh();
    return id;
}

// Follows one press of the main button through three stages: the press decides what it is for,
// holding may drag the selected object, and the release drops a tile, makes a join or selects.
// pressed_ links them, so a press that began on a button is ignored until the next one.
void SandboxHud::PointerInScene() {
    SandboxWorld* w = world.Get();
    if (!w) return;
    const engine::Vec2 at = engine::Input::MousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        pressed_ = false;
        carrying_.clear();
        for (size_t i = 0; i < tiles_.size(); ++i) {
            engine::SceneObject* tile = tiles_[i].Get();
            if (!tile || !tile->ActiveInHierarchy()) continue;
            // An empty slot is inactive and skipped above, so carrying_ is filled only from a tile
            // that can be seen.
            if (engine::RectTransform::Of(*tile)->ScreenRect().Contains(at))
                carrying_ = tileEntries_[i];
        }
        // Tiles are UI as well, so the test for UI applies only when no tile was hit; otherwise no
        // tile could ever be picked up.
        if (carrying_.empty() && OverUi(at)) return;
        pressed_ = true;
        dragged_ = false;
        pressAt_ = at;
        // Recorded once at the press, before the object moves, so that one Undo takes back the
        // whole drag and not a single frame of it.
        if (tool_ == Tool::Move && w->Selected()) w->RecordUndo();
        return;
    }
    if (!pressed_) return;
    if (engine::Input::GetMouseButton(0)) {
        // Once past the slop the press stays a drag even if the pointer returns to where it began,
        // so its release never counts as a tap.
        if ((at - pressAt_).Length() > kTapSlop) dragged_ = true;
        if (dragged_ && carrying_.empty() && tool_ == Tool::Move && w->Selected()) {
            // Over the ground plane at the object's own height.
            engine::Camera* cam = engine::Camera::Main();
            engine::SceneObject* o = w->ObjectOf(w->Selected());
            if (!cam || !o) return;
            const engine::Ray ray = cam->ScreenPointToRay({at.x, at.y, 0});
            const float height = o->GetTransform().Position().y;
            // A ray almost level with the plane would divide by nearly zero and throw the object
            // far away, so that frame is left out.
            if (std::fabs(ray.direction.y) < 1e-4f) return;
            // Distance along the ray to the plane at the object's height. From y = 10 with
            // direction y = -0.5 and an object at 1, t = -9 / -0.5 = 18. Zero or less means the
            // plane lies behind the camera.
            const float t = (height - ray.origin.y) / ray.direction.y;
            if (t <= 0) return;
            engine::Vec3 p = ray.GetPoint(t);
            // The ray supplies only x and z; the height is taken from the object's captured
            // position, so dragging does not raise or lower it.
            const SandboxState s = w->Capture();
            for (const SandboxObject& obj : s.objects)
                if (obj.id == w->Selected()) p.y = obj.position.y;
            w->Move(w->Selected(), p, false);
        }
        return;
    }
    if (!engine::Input::GetMouseButtonUp(0)) return;
    pressed_ = false;
    if (!carrying_.empty()) {
        // Copied before carrying_ is cleared, so that the drag has ended whichever way the drop
        // turns out.
        const std::string entry = carrying_;
        carrying_.clear();
        if (OverUi(at)) return;  // let go over the screen: nothing placed
        if (!DropAt(entry, at)) Say("Drop it on the ground or on something");
        return;
    }
    if (dragged_) return;
    engine::Vec3 point;
    engine::RigidBody* body = nullptr;
    engine::SceneObject* object = nullptr;
    const bool hit = Hit(at, point, body, object);
    // A join takes two taps. The first must meet a body the sandbox knows (a nonzero id), and its
    // point is kept for the second.
    if (tool_ != Tool::None && tool_ != Tool::Move) {
        if (!joinStarted_) {
            if (!hit || !body || !w->IdOf(body->Owner())) return Say("Tap a body to join");
            joinFirst_ = body;
            joinFirstPoint_ = point;
            joinStarted_ = true;
            return Say("Now the second body (or the ground)");
        }
        // Cleared before the attempt, so after a failure the next tap picks a first body again.
        // The tool stays in hand, ready for another pair.
        joinStarted_ = false;
        // The first body is held by handle because it may have been deleted between the taps; the
        // result is then 0 and the player is told.
        engine::RigidBody* first = joinFirst_.Get();
        // Anything that is not a sandbox body counts as the ground and is passed as null. If the
        // ray met nothing at all, the first point is used for both ends.
        engine::RigidBody* second = hit && body && w->IdOf(body->Owner()) ? body : nullptr;
        // Motor has no kind of its own: it falls through to Hinge, and the flag given to Join
        // tells the two apart.
        const SandboxJointKind kind = tool_ == Tool::WeldJoin     ? SandboxJointKind::Weld
                                      : tool_ == Tool::SpringJoin ? SandboxJointKind::Spring
                                      : tool_ == Tool::RopeJoin   ? SandboxJointKind::Rope
                                                                  : SandboxJointKind::Hinge;
        const int id = first ? w->Join(kind, first, joinFirstPoint_, second,
                                       hit ? point : joinFirstPoint_, tool_ == Tool::MotorJoin, 120)
                             : 0;
        Say(id ? "Joined" : "Those two cannot be joined");
        Refresh();
        return;
    }
    // A tap on nothing, or on something the sandbox does not own, selects id 0 and so clears the
    // selection.
    w->Select(hit && object ? w->IdOf(object) : 0);
    Refresh();
}

// Yaw may grow without limit. Pitch stays between 5 and 85 degrees, which keeps the camera above
// its pivot and short of looking straight down, where yaw and view direction would become
// ambiguous.
void SandboxHud::Orbit(float yawDegrees, float pitchDegrees) {
    yaw_ += yawDegrees;
    pitch_ = std::clamp(pitch_ + pitchDegrees, 5.f, 85.f);
}

// The step is turned by yaw alone, so "forward" follows the view but the pivot keeps its height
// however steep the pitch is. The limits hold it within 40 metres of the origin on each axis.
void SandboxHud::Pan(engine::Vec2 metres) {
    const engine::Quat turn = engine::Quat::Euler(0, yaw_, 0);
    pivot_ += turn * engine::Vec3{metres.x, 0, metres.y};
    pivot_.x = std::clamp(pivot_.x, -40.f, 40.f);
    pivot_.z = std::clamp(pivot_.z, -40.f, 40.f);
}

// Multiplies the distance, so a step feels alike near and far: below 1 moves closer, above 1 moves
// away, within 3 to 60.
void SandboxHud::Zoom(float factor) {
    distance_ = std::clamp(distance_ * factor, 3.f, 60.f);
}

// Turns mouse and touch gestures into Orbit, Pan and Zoom. These only change the stored values;
// PlaceCamera applies them in LateUpdate.
void SandboxHud::CameraInput() {
    const engine::Vec2 at = engine::Input::MousePosition();
    // Resets the reference point at the press, so the first frame of a drag has no jump from where
    // the last one ended.
    if (engine::Input::GetMouseButtonDown(1)) lastRight_ = at;
    if (engine::Input::GetMouseButton(1)) {
        const engine::Vec2 d = at - lastRight_;
        lastRight_ = at;
        Orbit(d.x * 0.3f, -d.y * 0.2f);
    }
    if (engine::Input::GetMouseButtonDown(2)) lastRight_ = at;
    // Shares lastRight_ with the orbit above. With both buttons held, the orbit has already used
    // up this frame's movement, so the pan gets zero.
    if (engine::Input::GetMouseButton(2)) {
        const engine::Vec2 d = at - lastRight_;
        lastRight_ = at;
        // Scaled by distance so that the ground keeps pace with the pointer at any zoom: at
        // distance 10, 100 pixels move the pivot 2 metres. The signs are reversed so the scene
        // seems to be pulled along.
        Pan(engine::Vec2{-d.x, -d.y} * (distance_ * 0.002f));
    }
    if (const float wheel = engine::Input::MouseScrollDelta(); wheel != 0)
        Zoom(wheel > 0 ? 0.9f : 1.1f);
    if (engine::Input::TouchCount() == 2) {
        const engine::Touch a = engine::Input::GetTouch(0);
        const engine::Touch b = engine::Input::GetTouch(1);
        const float spread = (a.position - b.position).Length();
        const engine::Vec2 centre = (a.position + b.position) * 0.5f;
        const bool began =
            a.phase == engine::TouchPhase::Began || b.phase == engine::TouchPhase::Began;
        // A change needs a previous frame with the same two fingers. When either has just landed,
        // or lastPinch_ is 0, this frame only stores the values, as a comparison would make the
        // view leap.
        if (!began && lastPinch_ > 0 && spread > 0) {
            // Fingers spreading from 200 to 250 pixels give 0.8, which brings the camera closer.
            // Moving both together turns the view sideways and pans it up or down.
            Zoom(lastPinch_ / spread);
            const engine::Vec2 d = centre - lastPinchCentre_;
            Orbit(d.x * 0.2f, 0);
            Pan(engine::Vec2{0, -d.y} * (distance_ * 0.002f));
        }
        lastPinch_ = spread;
        lastPinchCentre_ = centre;
    } else {
        // Zero marks that no pinch is under way, so the next one starts afresh.
        lastPinch_ = 0;
    }
}

// Puts the level's virtual camera `distance_` behind the pivot along the view direction, so the
// pivot stays in the centre of the picture. Without a world, a level or such a camera it does
// nothing.
void SandboxHud::PlaceCamera() {
    SandboxWorld* w = world.Get();
    Level* level = w ? w->LevelOf() : nullptr;
    engine::VirtualCamera* cam =
        level ? level->GetComponentInChildren<engine::VirtualCamera>() : nullptr;
    if (!cam) return;
    const engine::Quat look = engine::Quat::Euler(pitch_, yaw_, 0);
    cam->GetTransform().SetPositionAndRotation(pivot_ + look * engine::Vec3{0, 0, -distance_},
                                               look);
    // Asked for right after the new pose is set, so that the main camera takes it up in the same
    // frame.
    if (engine::Camera* main = engine::Camera::Main()) main->FollowVirtualCameras();
}

void SandboxHud::Update() {
    if (!root_) return;
    CameraInput();
    if (!LoadScreenShown()) PointerInScene();
    // The rebuild an Import click asked for, done here outside that button's own handler. If the
    // screen was closed meanwhile, it is dropped, since opening the screen rebuilds the list in
    // any case.
    if (listStale_) {
        listStale_ = false;
        if (LoadScreenShown()) RefreshLoadScreen();
    }
    if (messageUntil_ > 0 && engine::Time::RealNow() > messageUntil_) {
        messageUntil_ = 0;
        if (engine::Text* m = message_.Get()) m->text.clear();
    }
    // Catches changes that no button reported, such as the counts after Undo or Clear. Every
    // fifteenth frame is about four times a second at 60 frames.
    if (engine::Time::FrameCount() % 15 == 0) Refresh();
}

// Sets the marker above the selected object each frame, so it follows a body that physics is
// moving, and hides it when there is no such object or it is inactive.
void SandboxHud::PlaceMarker() {
    engine::SceneObject* marker = marker_.Get();
    SandboxWorld* w = world.Get();
    if (!marker || !w) return;
    engine::SceneObject* selected = w->ObjectOf(w->Selected());
    if (!selected || !selected->ActiveInHierarchy()) {
        if (marker->ActiveSelf()) marker->SetActive(false);
        return;
    }
    // Over the top of its colliders, or its root for scenery without any.
    engine::Vec3 top = selected->GetTransform().Position() + engine::Vec3{0, 1.5f, 0};
    bool any = false;
    for (engine::Collider* c : selected->GetComponentsInChildren<engine::Collider>()) {
        const engine::physics::Aabb b = c->WorldBounds();
        const engine::Vec3 centre = (b.min + b.max) * 0.5f;
        // The first collider replaces the fallback point and fixes x and z; the others can only
        // raise the top. With tops at 1.0 and 1.8 the marker goes to 1.8 + 0.35 = 2.15, above the
        // first collider's centre.
        if (!any) top = {centre.x, b.max.y, centre.z};
        top.y = std::max(top.y, b.max.y);
        any = true;
    }
    marker->GetTransform().SetPosition(top + engine::Vec3{0, 0.35f, 0});
    if (!marker->ActiveSelf()) marker->SetActive(true);
}

// Runs after the frame's Update, so marker and camera both use this frame's input and selection.
void SandboxHud::LateUpdate() {
    PlaceMarker();
    PlaceCamera();
}
