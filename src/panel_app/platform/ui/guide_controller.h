#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace panel {

class GuideStep;

// Drives one onboarding overlay through its steps. Steps register themselves
// when they are placed; the tour shows them in order. Until the tour itself
// is built, start only logs and the controller stays idle, so screens and
// dialogs can already place their steps and call it.
class GuideController : public QObject {
    Q_OBJECT
public:
    GuideController(QString name, int stepCount, QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    int stepCount() const { return m_stepCount; }
    // The order of the step shown, 0 while idle.
    int order() const { return m_order; }
    bool isRunning() const { return m_order > 0; }

    // Opens the tour at its first step over the window that holds `context`.
    void start(QWidget* context);
    void next();
    void previous();
    void close();

    void registerStep(GuideStep* step);
    // The registered steps that still live, in the order they were placed.
    QList<GuideStep*> steps() const;

Q_SIGNALS:
    void orderChanged(int order);

private:
    QString m_name;
    int m_stepCount;
    int m_order = 0;
    QList<QPointer<GuideStep>> m_steps;
};

} // namespace panel
