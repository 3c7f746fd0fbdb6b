// The main window's dialogs answered by a test: each answer is taken from a
// queue (an empty queue cancels), and every question asked is kept.
#pragma once

#include "app/FormDialogs.h"

#include <QStringList>

#include <deque>

class FakeFormDialogs : public IFormDialogs {
public:
    std::optional<TColor> PickColor(TColor) override { return Take(colors); }
    std::optional<FontChoice> PickFont(const TFont&) override { return Take(fonts); }
    std::optional<QString> OpenPicture() override { return Take(pictures); }
    std::optional<QString> OpenProject() override
    {
        ++openProjectCalls;
        return Take(projectsToOpen);
    }
    std::optional<QString> SaveProject() override
    {
        ++saveProjectCalls;
        return Take(projectsToSave);
    }
    std::optional<ImageTarget> SavePicture(const QString& suggestedName) override
    {
        suggestedNames << suggestedName;
        return Take(imageTargets);
    }
    void ShowError(const QString& message) override { errors << message; }
    bool AskYesNo(const QString& question) override
    {
        questions << question;
        return Take(yesNo).value_or(false);
    }
    UnsavedAnswer AskSaveChanges(const QString& question) override
    {
        questions << question;
        return Take(unsaved).value_or(unsavedWhenNoAnswer);
    }
    bool AskRestore(const QString& question) override
    {
        questions << question;
        return Take(restore).value_or(false);
    }
    std::optional<QString> AskStyleName() override { return Take(styleNames); }

    std::deque<TColor> colors;
    std::deque<FontChoice> fonts;
    std::deque<QString> pictures;
    std::deque<QString> projectsToOpen;
    std::deque<QString> projectsToSave;
    std::deque<ImageTarget> imageTargets;
    std::deque<bool> yesNo;
    std::deque<UnsavedAnswer> unsaved;
    // What "Save changes?" gets once `unsaved` is empty.
    UnsavedAnswer unsavedWhenNoAnswer = UnsavedAnswer::Cancel;
    std::deque<bool> restore;
    std::deque<QString> styleNames;
    int openProjectCalls = 0;
    int saveProjectCalls = 0;
    QStringList suggestedNames; // offered by each SavePicture
    QStringList questions;
    QStringList errors;

private:
    template <class T>
    static std::optional<T> Take(std::deque<T>& queue)
    {
        if (queue.empty())
            return std::nullopt;
        T answer = queue.front();
        queue.pop_front();
        return answer;
    }
};
