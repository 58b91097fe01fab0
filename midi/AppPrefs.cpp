/*
 * Wraps one process-wide QSettings behind a mutex and offers typed getters and setters keyed by
 * strings. Every read goes through _value and every write through _store. _store saves under the
 * lock, refreshes the cached middle-C flag when that key is written, and then announces the key
 * through the change notifier. The middle-C rule is cached in an atomic so it can be read without
 * taking the lock.
 */
#include "midi/AppPrefs.h"

#include "midi/AppPrefsChangeNotifier.h"
#include "midi/FileUtils.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <atomic>

namespace {

// QSettings is reentrant, not thread-safe: every access below holds this.
QMutex _appSettingsMutex;

// Built before main() runs; destroyed at process end, which writes out any
// pending change.
QSettings _appSettings(QStringLiteral("Halvorn Software"), QStringLiteral("Plexwyn"));

// An absent key reads as the default and so counts as C4; the comparison is exact and
// case-sensitive, so "C3" or "c4" both give false.
bool _readMiddleCNameIsC4()
{
    QMutexLocker locker(&_appSettingsMutex);
    return _appSettings
               .value(QLatin1String(PrefKeys::MiddleCName),
                      QLatin1String(PrefDefaults::MiddleCName))
               .toString() == QLatin1String(PrefDefaults::MiddleCName);
}

// Follows every write of MiddleCName (all writes go through this module), so
// a change takes effect at the next note name, as a fresh read would.
std::atomic<bool> _middleCNamedC4{_readMiddleCNameIsC4()};

// Returns a copy taken under the lock, so callers convert it after the mutex is released.
QVariant _value(const QString& key, const QVariant& defaultValue)
{
    QMutexLocker locker(&_appSettingsMutex);
    return _appSettings.value(key, defaultValue);
}

void _store(const QString& key, const QVariant& value)
{
    {
        QMutexLocker locker(&_appSettingsMutex);
        _appSettings.setValue(key, value);
    }
    // The flag is re-read only after the lock above is released, because _readMiddleCNameIsC4
    // locks the same non-recursive mutex.
    if (key == QLatin1String(PrefKeys::MiddleCName))
        _middleCNamedC4.store(_readMiddleCNameIsC4());
    // Outside the lock: listeners read the new value back.
    prefValueChangeNotify(key);
}

} // namespace

QString colorLabelValuePrefKey(int labelIndex)
{
    // Label index 3 gives "colorLabelValue3"; a negative index keeps its minus sign.
    return QLatin1String(PrefKeys::ColorLabelValuePrefix) + QString::number(labelIndex);
}

QString colorLabelNamePrefKey(int labelIndex)
{
    return QLatin1String(PrefKeys::ColorLabelNamePrefix) + QString::number(labelIndex);
}

bool getBoolPrefValue(const QString& key, bool defaultValue)
{
    // A stored value of another type is converted by QVariant; one that cannot convert gives
    // false, not the default.
    return _value(key, defaultValue).toBool();
}

int getIntPrefValue(const QString& key, int defaultValue)
{
    return _value(key, defaultValue).toInt();
}

double getDoublePrefValue(const QString& key, double defaultValue)
{
    return _value(key, defaultValue).toDouble();
}

QString getStringPrefValue(const QString& key, const QString& defaultValue)
{
    return _value(key, defaultValue).toString();
}

QSize getSizePrefValue(const QString& key, const QSize& defaultValue)
{
    return _value(key, defaultValue).toSize();
}

QPoint getPointPrefValue(const QString& key, const QPoint& defaultValue)
{
    return _value(key, defaultValue).toPoint();
}

QStringList getStringListPrefValue(const QString& key)
{
    // With an empty list as the default, an absent key and an empty stored list look the same;
    // hasPrefValueFor tells them apart.
    return _value(key, QStringList()).toStringList();
}

QMap<QString, QVariant> getMapPrefValue(const QString& key)
{
    return _value(key, QVariantMap()).toMap();
}

bool hasPrefValueFor(const QString& key)
{
    QMutexLocker locker(&_appSettingsMutex);
    return _appSettings.contains(key);
}

void setBoolPrefValue(const QString& key, bool value)
{
    _store(key, value);
}

void setIntPrefValue(const QString& key, int value)
{
    _store(key, value);
}

void setDoublePrefValue(const QString& key, double value)
{
    _store(key, value);
}

void setStringPrefValue(const QString& key, const QString& value)
{
    _store(key, value);
}

void setSizePrefValue(const QString& key, const QSize& value)
{
    _store(key, value);
}

void setPointPrefValue(const QString& key, const QPoint& value)
{
    _store(key, value);
}

void setStringListPrefValue(const QString& key, const QStringList& value)
{
    _store(key, value);
}

void setMapPrefValue(const QString& key, QMap<QString, QVariant> value)
{
    _store(key, value);
}

void prefValueChangeNotify(const QString& key)
{
    AppPrefsChangeNotifier::GetInstance()->prefValueChangeNotify(key);
}

QString getLastOpenPath()
{
    return getStringPrefValue(QLatin1String(PrefKeys::LastOpenPath), QString());
}

QString getLastSavePath()
{
    return getStringPrefValue(QLatin1String(PrefKeys::LastSavePath), QString());
}

void setLastOpenPathFromFilePath(const QString& filePath)
{
    // Keeps only the folder: "/setups/live/a.plx" is stored as "/setups/live", with native
    // separators.
    setLastOpenPath(getAbsolutePathToFile(filePath));
}

void setLastSavePathFromFilePath(const QString& filePath)
{
    setLastSavePath(getAbsolutePathToFile(filePath));
}

void setLastOpenPath(const QString& path)
{
    setStringPrefValue(QLatin1String(PrefKeys::LastOpenPath),
                       getFilePathWithNativeSeparators(path));
}

void setLastSavePath(const QString& path)
{
    setStringPrefValue(QLatin1String(PrefKeys::LastSavePath),
                       getFilePathWithNativeSeparators(path));
}

bool isMiddleCNamedC4()
{
    // A relaxed load is enough, since only this one flag is read and no other data depends on its
    // ordering.
    return _middleCNamedC4.load(std::memory_order_relaxed);
}

void removeAllPrefValues()
{
    {
        QMutexLocker locker(&_appSettingsMutex);
        _appSettings.clear();
        // sync writes the emptied store out at once rather than at process end.
        _appSettings.sync();
    }
    // Re-read after clearing, so the flag falls back to the C4 default; no listener is told.
    _middleCNamedC4.store(_readMiddleCNameIsC4());
}
