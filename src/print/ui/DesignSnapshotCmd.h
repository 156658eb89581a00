#pragma once

#include <QByteArray>
#include <QUndoCommand>
#include <functional>

// One designer change as the template before and after it (its saved XML).
// Whole-template snapshots keep undo exact for every kind of change (moves,
// deletions, bands, properties, a loaded file) without a command per kind.
// Changes with the same non-empty MergeKey in a row (typing a memo's text)
// become one step.
class TDesignSnapshotCmd : public QUndoCommand {
public:
    using TApply = std::function<void(const QByteArray &xml)>;

    TDesignSnapshotCmd(const QString &text, QByteArray before, QByteArray after, TApply apply,
                       const QString &mergeKey = QString());

    void undo() override;
    void redo() override;
    int id() const override { return mergeKey_.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    QByteArray before_;
    QByteArray after_;
    TApply apply_;
    QString mergeKey_;
    bool applied_ = true; // the change is already made when the command is pushed
};
