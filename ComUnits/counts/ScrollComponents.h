#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace jvr::comunits {

class TScrollComponentList;

// A subscriber of a scroll component: what runs for each component (named, so one handler is
// subscribed once).
struct TOnComponentsScrollEvent {
  QString name;
  std::function<void(QObject* component)> handler;
};

// The components of a window whose class inherits `cls`, with the operations subscribed for them.
// A component that is destroyed leaves by itself.
class TScrollComponent {
 public:
  // Fails with "TScrollComponent.Create: AScrollList = nil", or "TScrollComponent.Create:
  // components of Class \"<class>\" Is already added" for a second one of a class.
  TScrollComponent(TScrollComponentList* list, const QMetaObject* cls);

  [[nodiscard]] const QMetaObject* Class() const noexcept { return cls_; }
  void ForEach(const std::function<void(QObject*)>& handler) const;
  [[nodiscard]] int Count() const;
  [[nodiscard]] QObject* Items(int index) const;
  // "TScrollComponent.AddComponent: \"<its class>\" class is not inherited \"<class>\" class"
  void AddComponent(QObject* component);
  void DelComponent(QObject* component);

 private:
  friend class TScrollComponentList;
  TScrollComponentList* list_;
  const QMetaObject* cls_;
  std::vector<QPointer<QObject>> components_;
  std::vector<TOnComponentsScrollEvent> subscribers_;
  void Attach();
};

// A window's registry of its components by class, kept current (Rescan) when components are made
// late; Scroll runs every subscriber for every component, scroll components in the order they
// were made.
class TScrollComponentList {
 public:
  explicit TScrollComponentList(QObject* form);

  void Subscribe(const QMetaObject* cls, TOnComponentsScrollEvent event);
  void Unsubscribe(const QMetaObject* cls, const QString& name);
  void Rescan();
  void Scroll();
  // The scroll component of exactly `cls` (made when missing).
  TScrollComponent& ComponentsOf(const QMetaObject* cls);
  [[nodiscard]] int Count() const noexcept { return static_cast<int>(scroll_.size()); }

  std::function<void()> beforeScroll;
  std::function<void()> afterScroll;

 private:
  friend class TScrollComponent;
  QPointer<QObject> form_;
  std::vector<QPointer<QObject>> registered_;
  std::vector<std::unique_ptr<TScrollComponent>> scroll_;
  void Register(QObject* component);
};

}  // namespace jvr::comunits
