/*
 * Groups a window's QObjects by meta class for bulk operations. The list registers the form's
 * children. Each TScrollComponent holds the registered objects that inherit its class, and Scroll
 * runs every subscriber handler on every live member. Members are held by QPointer, so destroyed
 * objects turn null. They are then skipped by ForEach, Count and Items, and Rescan drops them from
 * the registry. Rescan rebuilds every class's members after new children appear.
 */
#include "ComUnits/counts/ScrollComponents.h"

#include <algorithm>
#include <stdexcept>

namespace jvr::comunits {

TScrollComponent::TScrollComponent(TScrollComponentList* list, const QMetaObject* cls) : list_(list), cls_(cls) {
  if (!list) throw std::invalid_argument("TScrollComponent.Create: AScrollList = nil");
  // At most one scroll component exists per class; ComponentsOf searches first, so it never
  // reaches this throw.
  for (const auto& s : list->scroll_) {
    if (s->cls_ == cls) {
      throw std::logic_error(QString("TScrollComponent.Create: components of Class \"%1\" Is already added")
                                 .arg(cls->className())
                                 .toStdString());
    }
  }
}

void TScrollComponent::Attach() {
  for (const auto& c : list_->registered_) {
    // inherits() also holds for the class itself, so objects of exactly cls_ are members.
    if (c && c->metaObject()->inherits(cls_)) AddComponent(c);
  }
}

void TScrollComponent::AddComponent(QObject* component) {
  if (!component->metaObject()->inherits(cls_)) {
    throw std::logic_error(QString("TScrollComponent.AddComponent: \"%1\" class is not inherited \"%2\" class")
                               .arg(component->metaObject()->className(), cls_->className())
                               .toStdString());
  }
  for (const auto& c : components_) {
    // A component already present is not added twice.
    if (c == component) return;
  }
  components_.emplace_back(component);
}

void TScrollComponent::DelComponent(QObject* component) {
  if (!component->metaObject()->inherits(cls_)) {
    throw std::logic_error(QString("TScrollComponent.DelComponent: \"%1\" class is not inherited \"%2\" class")
                               .arg(component->metaObject()->className(), cls_->className())
                               .toStdString());
  }
  // Removes the component if present; a component that is absent changes nothing.
  std::erase_if(components_, [&](const QPointer<QObject>& c) { return c == component; });
}

void TScrollComponent::ForEach(const std::function<void(QObject*)>& handler) const {
  if (!handler) return;
  // A copy: a handler may destroy components; destroyed ones are skipped.
  const auto components = components_;
  for (const auto& c : components) {
    if (c) handler(c);
  }
}

int TScrollComponent::Count() const {
  return static_cast<int>(
      std::count_if(components_.begin(), components_.end(), [](const auto& c) { return !c.isNull(); }));
}

// The index counts live components only. For example, with members [A, destroyed, B], Items(1)
// gives B; an index past the end gives nullptr.
QObject* TScrollComponent::Items(int index) const {
  int i = 0;
  for (const auto& c : components_) {
    if (!c) continue;
    if (i++ == index) return c;
  }
  return nullptr;
}

// At construction scroll_ is empty, so Rescan only registers the children present now.
TScrollComponentList::TScrollComponentList(QObject* form) : form_(form) { Rescan(); }

void TScrollComponentList::Register(QObject* component) {
  for (const auto& c : registered_) {
    if (c == component) return;
  }
  registered_.emplace_back(component);
}

void TScrollComponentList::Rescan() {
  // Destroyed components are dropped before the form's current children are added.
  std::erase_if(registered_, [](const QPointer<QObject>& c) { return c.isNull(); });
  if (form_) {
    for (QObject* c : form_->findChildren<QObject*>()) Register(c);
  }
  for (auto& s : scroll_) {
    // Members are rebuilt from the registry alone, so a component added by AddComponent but not
    // registered is lost here.
    s->components_.clear();
    s->Attach();
  }
}

TScrollComponent& TScrollComponentList::ComponentsOf(const QMetaObject* cls) {
  for (auto& s : scroll_) {
    if (s->cls_ == cls) return *s;
  }
  // The new scroll component takes its members from the registry at once.
  scroll_.push_back(std::make_unique<TScrollComponent>(this, cls));
  scroll_.back()->Attach();
  return *scroll_.back();
}

void TScrollComponentList::Subscribe(const QMetaObject* cls, TOnComponentsScrollEvent event) {
  TScrollComponent& s = ComponentsOf(cls);
  for (const auto& e : s.subscribers_) {
    // A second subscription under the same name is ignored, and the first handler stays.
    if (e.name == event.name) return;
  }
  s.subscribers_.push_back(std::move(event));
}

void TScrollComponentList::Unsubscribe(const QMetaObject* cls, const QString& name) {
  for (auto& s : scroll_) {
    if (s->cls_ == cls) std::erase_if(s->subscribers_, [&](const auto& e) { return e.name == name; });
  }
}

void TScrollComponentList::Scroll() {
  if (beforeScroll) beforeScroll();
  // Indexing reads the size on each pass, so a scroll component made by a handler is also run; the
  // reference stays valid because each element lives on the heap.
  for (std::size_t i = 0; i < scroll_.size(); ++i) {
    TScrollComponent& s = *scroll_[i];
    // A copy, so that handlers may subscribe or unsubscribe while the scroll runs.
    const auto subscribers = s.subscribers_;
    s.ForEach([&](QObject* c) {
      for (const auto& e : subscribers) e.handler(c);
    });
  }
  if (afterScroll) afterScroll();
}

}  // namespace jvr::comunits
