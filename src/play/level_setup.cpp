/*
 * Builds a board's glasses and a level's fruits from templates, and hides the upper row until a
 * delayed reveal. The layout and set-up components run their builds before the first frame; the
 * reveal then finds both on the object tagged "background" and works directly on their lists. It
 * must therefore start after both builds, which is why its registration passes kRevealOrder. Lists
 * that a board or level does not keep stay empty, and the reveal has nothing to switch there.
 */
#include "play/level_setup.h"

#include <utility>

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/runtime.h"

namespace fg {

// ---------------------------------------------------------------- boards

void BoardLayout::Describe(Fields& f) {
  f.Field("glass", glass);
  const BoardInfo& info = Info(board_);
  if (!info.twoRows()) return;
  // Sized before the loop so that each glass has a slot to offer as a field.
  glassFields.resize(info.glasses.size());
  for (std::size_t i = 0; i < info.glasses.size(); ++i) {
    // Names are added just while the list is too short, so describing the same layout again reuses
    // "glass1", "glass2" and so on.
    if (fieldNames_.size() <= i) fieldNames_.push_back("glass" + std::to_string(i + 1));
    f.Field(fieldNames_[i].c_str(), glassFields[i]);
  }
  f.Field("glasses", glasses);
}

// Needs the glass template; without one it creates nothing and leaves the lists as they are.
// References are collected in board order, so created[i] belongs to info.glasses[i].
void BoardLayout::Build(Component& owner) {
  const BoardInfo& info = Info(board_);
  if (!glass) return;
  std::vector<ObjectRef> created;
  for (const GlassSpot& spot : info.glasses) {
    Object* g = owner.runtime().Instantiate(glass, {spot.x, spot.y, -1});
    // The upper row gets its own layer so that FruitSetup::Build can let fruits meant for the
    // lower row pass these glasses.
    if (spot.upperRow) SetCollisionLayer(*g, kUpperRowLayer);
    created.emplace_back(g);
  }
  if (!info.twoRows()) return;
  glassFields = created;
  // Cleared first so that a second build does not keep old references. Unlike glassFields, this
  // list takes in the upper row alone, and it is the one Reveal hides.
  glasses.clear();
  for (std::size_t i = 0; i < info.glasses.size(); ++i)
    if (info.glasses[i].upperRow) glasses.push_back(created[i]);
}


// The board selects the one component type to look for, so an object carrying another board's
// layout gives nullptr. The result points into the component and is valid only as long as that
// component lives.
BoardLayout* FindBoardLayout(const Object& o, Board board) {
  switch (board) {
    case Board::Base: return o.Get<InitGlass>() ? &o.Get<InitGlass>()->layout : nullptr;
    case Board::Lv3: return o.Get<InitGlassLv3>() ? &o.Get<InitGlassLv3>()->layout : nullptr;
    case Board::Lv5: return o.Get<InitGlassLv5>() ? &o.Get<InitGlassLv5>()->layout : nullptr;
    case Board::Lv10: return o.Get<InitGlassLv10>() ? &o.Get<InitGlassLv10>()->layout : nullptr;
    case Board::Lv31: return o.Get<InitGlassLv31>() ? &o.Get<InitGlassLv31>()->layout : nullptr;
    case Board::Lv101: return o.Get<InitGlassLv101>() ? &o.Get<InitGlassLv101>()->layout : nullptr;
  }
  return nullptr;
}

// ---------------------------------------------------------------- fruit set-up

namespace {
// Template fields in declaration order: apple before melon.
constexpr std::array<FruitKind, kFruitKindCount> kDeclarationOrder = {
    FruitKind::Orange, FruitKind::Cherry,   FruitKind::Banana, FruitKind::Apple,      FruitKind::Melon,     FruitKind::Strawberry,
    FruitKind::Eggplant, FruitKind::Pumpkin, FruitKind::Grape, FruitKind::BlackBerry, FruitKind::BlueBerry, FruitKind::Manggoes};
}  // namespace

FruitSetup::FruitSetup(std::shared_ptr<const Arrangement> arrangement) : arrangement_(std::move(arrangement)) {}

void FruitSetup::Describe(Fields& f) {
  if (!arrangement_) return;
  // Shared by all set-ups and filled once per kind. Map entries do not move when others are added,
  // so the c_str() pointers handed out below stay valid.
  static std::map<FruitKind, std::string> names;
  for (FruitKind k : kDeclarationOrder) {
    // The board uses the kinds numbered below its count: with a count of 4, kinds 0 to 3 get a
    // field and the others are skipped.
    if (static_cast<int>(k) >= Info(arrangement_->board).kinds) continue;
    auto& name = names[k];
    if (name.empty()) name = TemplateField(k);
    f.Field(name.c_str(), templates[k]);
  }
  if (arrangement_->keepsFruitList) f.Field("fruits", fruits);
}

// Makes the copies kind by kind, then lists them in the arrangement's order. Without an
// arrangement it does nothing.
void FruitSetup::Build(Component& owner) {
  if (!arrangement_) return;
  const Arrangement& a = *arrangement_;
  Runtime& rt = owner.runtime();
  if (!a.milestone.empty()) rt.settings().SetString(a.milestone, "true");
  if (a.keepsFruitList) fruits.clear();
  const bool twoRows = Info(a.board).twoRows();
  for (FruitKind kind : KindsOf(a.board)) {
    const TemplateRef& templ = templates[kind];
    // All copies of a kind are made before they are named. The plan pointers refer to the
    // arrangement's own list, which is const here and so does not move under them.
    std::vector<std::pair<Object*, const CopyPlan*>> made;
    for (const CopyPlan& p : a.copies) {
      if (p.kind != kind) continue;
      Object* copy = rt.Instantiate(templ, p.start);
      if (!copy) continue;
      // Copies over the lower row fall past the upper row's glasses.
      if (twoRows && !p.upperRow)
        if (Body* body = copy->Get<Body>()) body->IgnoreUntilMoved(kUpperRowLayer);
      made.emplace_back(copy, &p);
    }
    for (auto& [copy, plan] : made) {
      copy->SetName(plan->name);
      // Keyed by the planned name; if two plans shared a name, the later copy would replace the
      // earlier one here.
      copies[plan->name] = copy;
    }
  }
  if (!a.keepsFruitList) return;
  // The order comes from a.fruits, not from the order of creation, and a name whose copy was not
  // made is left out.
  for (const std::string& name : a.fruits)
    if (auto it = copies.find(name); it != copies.end()) fruits.push_back(it->second);
}

FruitSetup* FindFruitSetup(const Object& o, int level) {
  for (InitFruitLevel* c : o.GetAll<InitFruitLevel>())
    if (c->setup.level() == level) return &c->setup;
  return nullptr;
}

// ---------------------------------------------------------------- reveal

void Reveal::Start(Component& owner) {
  // Hides the lists only once background, layout and set-up are all found; if one is missing,
  // everything stays visible and no reveal is scheduled.
  Runtime& rt = owner.runtime();
  Object* bg = rt.FindWithTag("background");
  background = bg;
  if (!bg) return;
  BoardLayout* layout = FindBoardLayout(*bg, board_);
  FruitSetup* setup = FindFruitSetup(*bg, level_);
  if (!layout || !setup) return;
  // These point at the components' own lists rather than at copies, so ShowFruitGlass must check
  // owner_ before it follows them.
  glasses = &layout->glasses;
  fruits = &setup->fruits;
  owner_ = bg;
  for (ObjectRef& g : *glasses)
    if (g) g->SetActive(false);
  for (ObjectRef& f : *fruits)
    if (f) f->SetActive(false);
  // Called by name, which works because WaitActiveLevel exposes "ShowFruitGlass" in its
  // constructor.
  owner.Invoke("ShowFruitGlass", delay());
}

void Reveal::ShowFruitGlass() {
  if (!owner_.alive() || !glasses || !fruits) return;
  for (ObjectRef& g : *glasses)
    if (g) g->SetActive(true);
  for (ObjectRef& f : *fruits)
    if (f) f->SetActive(true);
}

// Level 2 has the plain name; level 7, for example, gives "InitFruitLv7".
std::string FruitSetupName(int level) { return level == 2 ? std::string("InitFruit") : "InitFruitLv" + std::to_string(level); }

std::string RevealName(int level) { return "WaitActiveLv" + std::to_string(level); }

void RegisterBoards(Registry& r) {
  r.Add<InitGlass>("InitGlass");
  r.Add<InitGlassLv3>("InitGlassLv3");
  r.Add<InitGlassLv5>("InitGlassLv5");
  r.Add<InitGlassLv10>("InitGlassLv10");
  r.Add<InitGlassLv31>("InitGlassLv31");
  r.Add<InitGlassLv101>("InitGlassLv101");
}

void RegisterLevel(Registry& r, std::shared_ptr<const Arrangement> a) {
  // Read out early because the last statement moves the arrangement away. The order in which call
  // arguments are evaluated is not fixed, so the name there must not be read through a.
  const int level = a->level;
  if (a->reveal > 0) {
    const Board board = a->board;
    const float delay = a->reveal;
    r.Add(RevealName(level), [=] { return std::make_shared<WaitActiveLevel>(level, board, delay); }, kRevealOrder);
  }
  r.Add(FruitSetupName(level), [a = std::move(a)] { return std::make_shared<InitFruitLevel>(a); });
}

}  // namespace fg
