/*
 * Keeps one designer change as whole-template XML snapshots. Undo and redo hand a snapshot to the
 * apply callback. The first redo, which comes from the push, is skipped, and keyed commands in a
 * row merge.
 */
#include "print/ui/DesignSnapshotCmd.h"

TDesignSnapshotCmd::TDesignSnapshotCmd(const QString &text, QByteArray before, QByteArray after, TApply apply,
                                       const QString &mergeKey)
    : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)), apply_(std::move(apply)),
      mergeKey_(mergeKey)
{
}

void TDesignSnapshotCmd::undo()
{
    apply_(before_);
    applied_ = false;
}

void TDesignSnapshotCmd::redo()
{
    if (applied_)
        return;
    apply_(after_);
    applied_ = true;
}

bool TDesignSnapshotCmd::mergeWith(const QUndoCommand *other)
{
    const auto *o = static_cast<const TDesignSnapshotCmd *>(other);
    if (mergeKey_.isEmpty() || o->mergeKey_ != mergeKey_)
        return false;
    // The merged step keeps its own before-state and takes the newer command's after-state, so one
    // undo reverts the whole run.
    after_ = o->after_;
    return true;
}
