#pragma once

// The print style each template group offers first: chosen by the operator
// in the chooser ("设为默认"), kept in keyvalue key DefaultsKey as lines
// "GroupId=Id" so that every workstation sees the same choice.
class TTemplateDefaults
{
  public:
    // The program's own keys are numbered from 9000, clear of the shared ones.
    static constexpr int DefaultsKey = 9002;

    // The chosen template of the group; 0 when none was chosen or it no
    // longer belongs to the group.
    static int Get(int groupId);
    // Id 0 forgets the group's choice.
    static void Set(int groupId, int id);
};
