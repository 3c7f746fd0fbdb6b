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
    // Shows each colour of `tried` in turn, then answers as PickColor.
    std::optional<TColor> PickColorLive(TColor initial, const std::function<void(TColor)>& showing) override
    {
        for (const TColor colour : tried) {
            showing(colour);
            if (afterTry)
                afterTry(colour);
        }
        tried.clear();
        return PickColor(initial);
    }
    // The next of `jpegQualities` (nullopt cancels); with none left, `initial`.
    std::optional<int> AskJpegQuality(int initial) override
    {
        qualitiesOffered << initial;
        return Take(jpegQualities).value_or(initial);
    }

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
    std::deque<TColor> tried;
    std::function<void(TColor)> afterTry; // called while the dialog "is open"
    std::deque<std::optional<int>> jpegQualities;
    QList<int> qualitiesOffered;
    int openProjectCalls = 0;
    int saveProjectCalls = 0;
    QStringList suggestedNames; // offered by each SavePicture
    QStringList questions;
    QStringList errors;

private:
    template <class T>
    static std::optional<T> Take(std::deque<T>& queue)
    {
        // Calling front() on an empty deque is undefined, so this has to come first.
        if (queue.empty())
            return std::nullopt;
        // Copied out first, because pop_front destroys the element.
        T answer = queue.front();
        queue.pop_front();
        return answer;
    }
};
