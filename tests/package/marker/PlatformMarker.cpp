// The marker under the name of a platform plugin, found through QT_QPA_PLATFORM_PLUGIN_PATH or
// -platformpluginpath with -platform orvanemarker: Qt loads it, which runs the marker, and then finds
// no platform in it.
#include <QObject>

class PlatformMarker : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "marker.json")
};

#include "PlatformMarker.moc"
